#include "platform/MountedVolumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

VolumeLister& Lister()
{
    static VolumeLister lister;
    return lister;
}

std::vector<MountedVolume> SystemVolumes()
{
    std::vector<MountedVolume> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString device = QString::fromLocal8Bit(volume.device());
        // Disks have a device node; loop devices hold packaged software, not the user's files.
        if (!volume.isValid() || !volume.isReady() || volume.isRoot() ||
            !device.startsWith(QLatin1String("/dev/")) ||
            device.startsWith(QLatin1String("/dev/loop")))
            continue;
        const QString root = QDir::cleanPath(volume.rootPath());
        // A single file mounted over another one (containers do that) is no disk to browse.
        if (!QFileInfo(root).isDir())
            continue;
        volumes.push_back({root, volume.name().isEmpty() ? root : volume.name()});
    }
    std::sort(volumes.begin(), volumes.end(), [](const MountedVolume& a, const MountedVolume& b) {
        return a.rootPath < b.rootPath;
    });
    return volumes;
}

} // namespace

std::vector<MountedVolume> MountedVolumes()
{
    return Lister() ? Lister()() : SystemVolumes();
}

void SetVolumeLister(VolumeLister lister)
{
    Lister() = std::move(lister);
}
