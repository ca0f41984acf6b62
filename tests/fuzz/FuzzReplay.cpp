// Feeds a fuzz target every file of the folders (or the files) named on the command line, one input at a
// time, each under a time limit: a crash, a sanitizer's report or a hang that a fuzzer found once fails the
// run when it comes back. A folder that does not exist holds nothing yet; at least one input must be fed.

#include "support/TimeLimit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

// Far above what one input takes under the sanitizers; libFuzzer's campaigns use 3 seconds on a faster
// build.
constexpr std::chrono::seconds InputTimeLimit{10};

QStringList InputsOf(const QString& Path) {
    const QFileInfo info(Path);
    if (!info.isDir()) return info.exists() ? QStringList{Path} : QStringList{};
    QStringList files;
    const QDir folder(Path);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

} // namespace

int main(int argc, char** argv) {
    int fed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const QString& file : InputsOf(QString::fromLocal8Bit(argv[i]))) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s cannot be read: %s\n", qPrintable(file),
                             qPrintable(input.errorString()));
                return 1;
            }
            const QByteArray data = input.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(file));
            WithinTimeLimit(InputTimeLimit, file, [&] {
                LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size()));
            });
            ++fed;
        }
    }
    if (fed == 0) {
        std::fprintf(stderr, "No input was found in the folders given.\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs ran through.\n", fed);
    return 0;
}
