#include "app/win/folder_instance.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The claim is a small block of shared memory named after the folder: the first start makes
// it, a later one finds it there. It carries the running tracker's process and the window that
// takes a later start's request, published once that window exists.
struct FolderInstance::Record {
  LONG processId;
  LONG window;  // window handles keep their meaning in 32 bits, in 32- and 64-bit programs alike
};

void FolderInstance::Unmap::operator()(Record* record) const { UnmapViewOfFile(record); }

namespace {

// The program's folder, its 8.3 names spelled out and its letters in upper case, hashed
// (FNV-1a): a kernel object's name holds no '\' and is limited in length. The path is taken in
// UTF-16, so folders whose names the ANSI code page cannot spell still get keys of their own.
std::string FolderKey() {
  std::vector<wchar_t> path(32768);
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::vector<wchar_t> longPath(path.size());
  const DWORD longLength = GetLongPathNameW(path.data(), longPath.data(), static_cast<DWORD>(longPath.size()));
  if (longLength > 0 && longLength < longPath.size()) {
    path.swap(longPath);
    length = longLength;
  }
  while (length > 0 && path[length - 1] != L'\\') --length;
  CharUpperBuffW(path.data(), length);
  uint64_t hash = 14695981039346656037ull;
  for (DWORD i = 0; i < length; ++i) hash = (hash ^ static_cast<uint16_t>(path[i])) * 1099511628211ull;
  char key[40];
  std::snprintf(key, sizeof key, "Local\\Hourlark.%016llx", static_cast<unsigned long long>(hash));
  return key;
}

}  // namespace

FolderInstance::FolderInstance() {
  mapping_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Record),
                                    FolderKey().c_str()));
  // A claim that cannot be made (no memory) leaves this start free to run.
  if (!mapping_) return;
  first_ = GetLastError() != ERROR_ALREADY_EXISTS;
  record_.reset(static_cast<Record*>(MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, sizeof(Record))));
}

FolderInstance::~FolderInstance() = default;

UINT FolderInstance::ShowRequest() {
  static const UINT message = RegisterWindowMessageA("Hourlark.ShowMainWindow");
  return message;
}

void FolderInstance::Publish(HWND window) {
  if (!first_ || !record_) return;
  record_->processId = static_cast<LONG>(GetCurrentProcessId());
  InterlockedExchange(&record_->window, HandleToLong(window));
}

void FolderInstance::ShowRunning() const {
  if (first_ || !record_) return;
  for (int wait = 0; wait < 200; ++wait) {
    const LONG window = InterlockedCompareExchange(&record_->window, 0, 0);
    if (window != 0) {
      // The running tracker may come to the front: this start is the one the user made.
      AllowSetForegroundWindow(static_cast<DWORD>(record_->processId));
      PostMessageA(static_cast<HWND>(LongToHandle(window)), ShowRequest(), 0, 0);
      return;
    }
    Sleep(50);
  }
}
