#include "ui/stale_preview_folders.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

namespace pagimar {

namespace {

constexpr const char* kNamePrefix = "pagimar-vista-";
// An unmarked folder this old was not left by a start that is still about to mark it.
constexpr qint64 kUnmarkedGraceSeconds = 60 * 60;

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks since boot. Nothing
// when the process is gone (or /proc cannot tell).
std::optional<quint64> StartTimeOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    // The command name, in parentheses, may hold spaces and parentheses itself: the fields
    // after it start after the last ')'. The third field is the first there.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    constexpr qsizetype kStartTime = 22 - 3;
    if (fields.size() <= kStartTime) {
        return std::nullopt;
    }
    bool ok = false;
    const quint64 start = fields[kStartTime].toULongLong(&ok);
    return ok ? std::optional<quint64>(start) : std::nullopt;
}

bool ProcessExists(qint64 pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

enum class Owner { kAlive, kGone, kUnknown };

Owner OwnerOf(const QString& folder) {
    QFile file(folder + '/' + QLatin1String(kPreviewFolderOwnerFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return Owner::kUnknown;
    }
    const QList<QByteArray> fields = file.read(64).simplified().split(' ');
    bool pidOk = false;
    bool startOk = false;
    const qint64 pid = fields.value(0).toLongLong(&pidOk);
    const quint64 start = fields.value(1).toULongLong(&startOk);
    if (!pidOk || !startOk || pid <= 0) {
        return Owner::kUnknown;
    }
    const std::optional<quint64> now = start != 0 ? StartTimeOf(pid) : std::nullopt;
    if (now) {
        // Another process that took the id since is not the owner.
        return *now == start ? Owner::kAlive : Owner::kGone;
    }
    // Without a start time (0: it was not known when the folder was made) the id must do.
    return ProcessExists(pid) ? Owner::kAlive : Owner::kGone;
}

} // namespace

std::unique_ptr<QTemporaryDir> MakePreviewFolder(const QString& parent) {
    auto folder = std::make_unique<QTemporaryDir>(parent + '/' + QLatin1String(kNamePrefix) +
                                                  QStringLiteral("XXXXXX"));
    if (!folder->isValid()) {
        return folder;
    }
    const qint64 pid = getpid();
    const QByteArray mark =
        QByteArray::number(pid) + ' ' + QByteArray::number(StartTimeOf(pid).value_or(0)) + '\n';
    QSaveFile owner(folder->filePath(QLatin1String(kPreviewFolderOwnerFile)));
    // A folder that could not be marked still serves; left behind, it goes after an hour.
    if (owner.open(QIODevice::WriteOnly) && owner.write(mark) == mark.size()) {
        (void)owner.commit();
    }
    return folder;
}

int RemoveStalePreviewFolders(const QString& parent) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    QDirIterator entries(parent, {QLatin1String(kNamePrefix) + '*'},
                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo info(entries.next());
        // A link is not followed; another user's folder is not ours to judge.
        if (info.isSymLink() || !info.isDir() || info.ownerId() != getuid()) {
            continue;
        }
        const Owner owner = OwnerOf(info.filePath());
        const bool stale = owner == Owner::kGone ||
                           (owner == Owner::kUnknown &&
                            info.lastModified().toUTC().secsTo(now) > kUnmarkedGraceSeconds);
        if (stale && QDir(info.filePath()).removeRecursively()) {
            ++removed;
        }
    }
    return removed;
}

} // namespace pagimar
