#include "bench/ProcessMemory.h"
#include "phonelist/addressbook/AddressBookImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using bench::resetPeakMemory;
using bench::statusMegabytes;

// A file of 3.0 cards as address books write them: each with a JPEG photo of about
// `photoBytes` as folded base64, a note, and the fields the list uses. Written card by card,
// so that making it costs no memory of its own.
qint64 writeCardsWithPhotos(const QString& path, int cards, int photoBytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QByteArray photo = QByteArray(photoBytes, '\x5a').toBase64();
    QByteArray folded;
    for (qsizetype i = 0; i < photo.size(); i += 74)
        folded += (i == 0 ? "" : "\r\n ") + photo.mid(i, 74);
    for (int i = 0; i < cards; ++i) {
        const QByteArray n = QByteArray::number(i);
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lastname" + n +
                   ";Firstname;;;\r\nFN:Firstname Lastname" + n +
                   "\r\nTEL;TYPE=HOME,VOICE:0123 456 " + n + "\r\nTEL;TYPE=CELL:+44 7700 " + n +
                   "\r\nEMAIL;TYPE=INTERNET:person" + n +
                   "@example.org\r\n"
                   "ADR;TYPE=HOME:;;" +
                   n +
                   " High Street;Townsville;;AB1 2CD;\r\n"
                   "NOTE:Met at the summer fair\\, likes rowing\r\n"
                   "PHOTO;ENCODING=b;TYPE=JPEG:" +
                   folded + "\r\nEND:VCARD\r\n");
    }
    return file.size();
}

// Importing a file of cards with photos (contacts, MB): the memory taken follows the contacts,
// not the file.
void BM_ImportCardsWithPhotos(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("contacts.vcf"));
    const int cards = int(state.range(0));
    const qint64 megabytes = state.range(1);
    const qint64 size =
        writeCardsWithPhotos(path, cards, int(megabytes * 1000 * 1000 / 4 * 3 / cards));
    resetPeakMemory();
    qsizetype read = 0;
    for (auto _ : state)
        read = phonelist::importAddressBook(path).size();
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_rss_MB"] = statusMegabytes("VmHWM:");
    if (read != cards)
        state.SkipWithError("not every card was read");
}

} // namespace

BENCHMARK(BM_ImportCardsWithPhotos)
    ->Args({3000, 150})
    ->Args({20000, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
