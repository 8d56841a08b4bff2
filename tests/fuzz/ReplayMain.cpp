#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Stands in for libFuzzer where the targets are built without it: each target reads the files
// given, and every file of the folders given, in name order, through its own input check and
// aborts as under the fuzzer when a promise breaks. CTest runs it on the kept inputs.

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::vector<QString> paths;
    for (int i = 1; i < argc; ++i)
        paths.push_back(QString::fromLocal8Bit(argv[i]));
    int count = 1;
    LLVMFuzzerInitialize(&count, &argv);
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.push_back(path);
            continue;
        }
        const QDir dir(path);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            files.push_back(dir.filePath(name));
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()));
    }
    std::printf("%lld inputs read\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
