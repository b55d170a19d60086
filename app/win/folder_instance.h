#pragma once
// One running tracker per folder. The tracker keeps its records beside itself and writes them
// from memory, so two trackers started from one folder would overwrite each other's work. The
// first start claims the folder for as long as it runs; a later start from the same folder
// asks the running tracker to show its main window and ends before it reads or writes
// anything. Trackers started from different folders do not see each other.

#include "platform/wcl/win/handles.h"

#include <memory>

class FolderInstance {
public:
  // Claims the folder of the running program, however its path is spelled or cased.
  FolderInstance();
  ~FolderInstance();
  FolderInstance(const FolderInstance&) = delete;
  FolderInstance& operator=(const FolderInstance&) = delete;

  // False when a tracker started from the same folder already runs.
  bool First() const { return first_; }
  // The first start, once its window exists: the window a later start sends its request to.
  void Publish(HWND window);
  // A later start: asks the running tracker to show its main window, waiting a few seconds
  // for it to publish its window when it is still starting.
  void ShowRunning() const;
  // The request a later start posts to the published window.
  static UINT ShowRequest();

private:
  struct Record;
  struct Unmap {
    void operator()(Record* record) const;
  };
  UniqueKernelHandle mapping_;
  std::unique_ptr<Record, Unmap> record_;
  bool first_ = true;
};
