// Saves the phone list store the way the program does, so that a test can kill it while it
// writes: store_writer FOLDER save A|B, count A|B (prints the file operations of one save),
// killat N A|B (dies before the Nth of them), loop (saves A and B in turn, "saved" after each).
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/reliability/KillPoint.h"
#include "tests/reliability/StoreGenerations.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

int usage() {
    std::fprintf(stderr, "usage: store_writer FOLDER save|count|killat N|loop [A|B]\n");
    return 2;
}

char generationArgument(const QStringList& args, int index) {
    return index < args.size() && args[index] == QLatin1String("B") ? 'B' : 'A';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    core::Store store(args[1]);
    // The store is read before any kill point is armed, as the program reads it at start.
    store.getSetting(QStringLiteral("RowCount"));
    const QString mode = args[2];
    phonelist::PhoneList list;
    try {
        if (mode == QLatin1String("save")) {
            tests::fillTable(list, generationArgument(args, 3));
            phonelist::savePhoneList(store, list);
        } else if (mode == QLatin1String("count")) {
            tests::fillTable(list, generationArgument(args, 3));
            bm_killpoint_arm(0);
            phonelist::savePhoneList(store, list);
            std::printf("%d\n", bm_killpoint_disarm());
        } else if (mode == QLatin1String("killat") && args.size() >= 4) {
            tests::fillTable(list, generationArgument(args, 4));
            bm_killpoint_arm(args[3].toInt());
            phonelist::savePhoneList(store, list);
            bm_killpoint_disarm();
            std::printf("survived\n");
        } else if (mode == QLatin1String("loop")) {
            for (int round = 0;; ++round) {
                tests::fillTable(list, round % 2 == 0 ? 'A' : 'B');
                phonelist::savePhoneList(store, list);
                std::printf("saved\n");
                std::fflush(stdout);
            }
        } else {
            return usage();
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
