#pragma once

#include <QString>

#include <functional>
#include <vector>

// A mounted disk the user can browse: where it is mounted and what to call it.
struct MountedVolume {
    QString rootPath;
    QString name;
};

// The mounted disks, removable and fixed, other than the file-system root: the volumes the
// system lists with a device of their own that are ready, in the order of their mount points.
std::vector<MountedVolume> MountedVolumes();

using VolumeLister = std::function<std::vector<MountedVolume>()>;
// Replaces where MountedVolumes comes from (a test's own disks); an empty function gives the
// system's list back.
void SetVolumeLister(VolumeLister lister);
