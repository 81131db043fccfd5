#include "soak_memory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <malloc.h>
#include <map>
#include <vector>

namespace pagimar::soak {

namespace {

// A "Key:   N kB" line of a /proc file, in kB; -1 when it cannot be read.
long ProcKb(const QString& file, const char* key) {
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : proc.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// The program's process and every process under it (the web engine's).
std::vector<qint64> ProcessTree() {
    std::map<qint64, std::vector<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1) {
            children[rest[1].toLongLong()].push_back(pid);
        }
    }
    std::vector<qint64> tree{QCoreApplication::applicationPid()};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (qint64 child : children[tree[i]]) {
            tree.push_back(child);
        }
    }
    return tree;
}

// The PSS of a process's mappings of the web engine's shared-memory segments (files it made
// in /dev/shm and unlinked at once), in kB; -1 when the process cannot be read.
long EngineSharedPssKb(qint64 pid) {
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    long total = 0;
    bool shared = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith("Pss:")) {
            if (shared) {
                total += line.mid(4).trimmed().split(' ').value(0).toLong();
            }
        } else if (!line.isEmpty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.contains('-')) {
            // "start-end perms offset dev inode path": a mapping begins.
            shared = line.contains("/dev/shm/.org.chromium.Chromium.");
        }
    }
    return total;
}

} // namespace

Memory MeasureMemory() {
    Memory memory;
    const struct mallinfo2 heap = mallinfo2();
    memory.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    memory.heapFreeKb = static_cast<long>(heap.fordblks / 1024);
    memory.rssKb = ProcKb(QStringLiteral("/proc/self/status"), "VmRSS");
    memory.anonKb = ProcKb(QStringLiteral("/proc/self/status"), "RssAnon");
    long total = 0;
    long files = 0;
    long shared = 0;
    for (qint64 pid : ProcessTree()) {
        const QString rollup = QStringLiteral("/proc/%1/smaps_rollup").arg(pid);
        const long pss = ProcKb(rollup, "Pss");
        const long file = ProcKb(rollup, "Pss_File");
        const long segments = EngineSharedPssKb(pid);
        if (pss < 0 || file < 0 || segments < 0) {
            return memory; // a process that cannot be read leaves the sums unknown
        }
        total += pss;
        files += file;
        shared += segments;
        ++memory.processes;
    }
    memory.treePssKb = total;
    memory.treeFileKb = files;
    memory.engineSharedKb = shared;
    memory.treeOwnKb = total - files - shared;
    return memory;
}

int ProcessCount() {
    return static_cast<int>(ProcessTree().size());
}

Memory LeastMemory() {
    Memory least = MeasureMemory();
    // Looks a second apart until five in a row found nothing lower, and at most thirty.
    int unchanged = 0;
    for (int look = 1; look < 30 && unchanged < 5; ++look) {
        QTest::qWait(1000);
        const Memory now = MeasureMemory();
        auto below = [](long value, long lowest) {
            return value >= 0 && (lowest < 0 || value < lowest);
        };
        const bool lower = now.rssKb < least.rssKb || below(now.treePssKb, least.treePssKb) ||
                           below(now.treeOwnKb, least.treeOwnKb);
        unchanged = lower ? 0 : unchanged + 1;
        least.heapKb = std::min(least.heapKb, now.heapKb);
        least.heapFreeKb = std::min(least.heapFreeKb, now.heapFreeKb);
        least.rssKb = std::min(least.rssKb, now.rssKb);
        least.anonKb = std::min(least.anonKb, now.anonKb);
        if (below(now.treeOwnKb, least.treeOwnKb)) {
            least.treeOwnKb = now.treeOwnKb;
        }
        if (below(now.treePssKb, least.treePssKb)) {
            least.treePssKb = now.treePssKb;
            least.treeFileKb = now.treeFileKb;
            least.engineSharedKb = now.engineSharedKb;
            least.processes = now.processes;
        }
    }
    return least;
}

} // namespace pagimar::soak
