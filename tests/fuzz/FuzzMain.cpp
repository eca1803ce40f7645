// Runs a fuzz target without libFuzzer: every file of the seed folders once,
// then a fixed number of inputs made from them by seeded random mutations.
//   fuzz_X [-runs=N] [-seed=S] [-max_len=L] SEED_FOLDER...
// The same command line works with a libFuzzer build (clang), which runs
// until stopped or for -runs=N inputs.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace
{

const char *const kTokens[] = {
    "'",    "''", ";",       "--",     "/*",      "*/",   "(",        ")",
    "[",    "]",  ",",       "\r\n",   "\0",      "\xff", "\xc3\xa9", "9999999999999999999",
    "-1",   "0",  "SELECT ", " FROM ", " WHERE ", " IF ", " ELSE ",   "#T",
    "NULL", "{",  "}",       "\"",     ":",       "=",    "e+308",    "nan"};

QByteArray mutate(QByteArray in, std::mt19937 &rng, int maxLen)
{
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        const int pos = in.isEmpty() ? 0 : int(rng() % uint32_t(in.size() + 1));
        switch (rng() % 6) {
        case 0: // flip a byte
            if (!in.isEmpty())
                in[pos % in.size()] = char(rng());
            break;
        case 1: // drop a run
            if (!in.isEmpty())
                in.remove(pos % in.size(), 1 + int(rng() % 8));
            break;
        case 2: { // put a token in
            const char *t = kTokens[rng() % (sizeof kTokens / sizeof *kTokens)];
            in.insert(pos, t[0] ? QByteArray(t) : QByteArray(1, '\0'));
            break;
        }
        case 3: // repeat a run (deep nesting, long texts)
            if (!in.isEmpty()) {
                const QByteArray run = in.mid(pos % in.size(), 1 + int(rng() % 16));
                in.insert(pos, run.repeated(1 + int(rng() % 32)));
            }
            break;
        case 4: // cut short
            in.truncate(pos);
            break;
        default: // a random byte
            in.insert(pos, char(rng()));
        }
    }
    return in.left(maxLen);
}

void runOne(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                           size_t(input.size()));
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 1000;
    unsigned seed = 1;
    int maxLen = 4096;
    std::vector<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("-runs="))
            runs = a.mid(6).toLong();
        else if (a.startsWith("-seed="))
            seed = a.mid(6).toUInt();
        else if (a.startsWith("-max_len="))
            maxLen = a.mid(9).toInt();
        else if (a.startsWith('-'))
            continue; // a libFuzzer option this loop does not know
        else {
            const QFileInfo fi(QString::fromLocal8Bit(a));
            const QStringList files = fi.isDir()
                                          ? QDir(fi.filePath()).entryList(QDir::Files, QDir::Name)
                                          : QStringList{fi.fileName()};
            for (const QString &name : files) {
                QFile f(fi.isDir() ? QDir(fi.filePath()).filePath(name) : fi.filePath());
                if (f.open(QIODevice::ReadOnly))
                    seeds.push_back(f.readAll());
            }
        }
    }
    if (seeds.empty())
        seeds.push_back(QByteArray());
    for (const QByteArray &s : seeds)
        runOne(s);
    std::mt19937 rng(seed);
    for (long i = 0; i < runs; ++i)
        runOne(mutate(seeds[rng() % seeds.size()], rng, maxLen));
    std::printf("%zu seeds and %ld mutated inputs ran (seed %u)\n", seeds.size(), runs, seed);
    return 0;
}
