#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace kelvra::qt {

// Calls back when the content of a folder changes (a file of it created, replaced or removed),
// once for a burst of changes: a save by another program writes a temporary file and renames it,
// which is one change for the caller. The folder is watched rather than the file, since a file
// replaced by a rename is a new file that a watch on the old one would miss.
class FolderWatch : public QObject {
 public:
  FolderWatch(const QStringList& folders, std::function<void()> changed, int settleMs = 200);

 private:
  QFileSystemWatcher watcher_;
  QTimer settle_;
  std::function<void()> changed_;
};

}  // namespace kelvra::qt
