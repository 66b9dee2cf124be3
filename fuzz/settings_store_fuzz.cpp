#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Whatever the settings file holds, loading it gives a table: no crash, no hang, and no
// more rows than a sheet can take.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    QFile file(folder.path() + "/Tarrowin/Brindlemark.ini");
    static const bool made = QDir().mkpath(folder.path() + "/Tarrowin");
    (void)made;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    core::Store store(folder.path());
    phonelist::PhoneList list;
    phonelist::loadPhoneList(store, list);
    if (list.table().RecordCount() > phonelist::kMaxRows)
        __builtin_trap();
    return 0;
}
