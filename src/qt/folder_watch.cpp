/*
 * Restarts a single-shot timer on each change in a watched folder, so the callback runs once,
 * settleMs after the last change of a burst.
 */
#include "qt/folder_watch.h"

#include <utility>

namespace kelvra::qt {

FolderWatch::FolderWatch(const QStringList& folders, std::function<void()> changed, int settleMs)
    : changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(settleMs);
  QObject::connect(&settle_, &QTimer::timeout, this, [this] { changed_(); });
  QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
                   [this] { settle_.start(); });
  watcher_.addPaths(folders);
}

}  // namespace kelvra::qt
