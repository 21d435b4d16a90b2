#include "window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace velkore::machine {
namespace {

// The module's place relative to the program's own file, as installed and in the build
// tree alike (the build lays its programs and the module out the same way).
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return SUITE_WINDOW_MODULE;
  std::string path(self, static_cast<std::size_t>(length));
  path.erase(path.find_last_of('/') + 1);
  return path + SUITE_WINDOW_MODULE;
}

// Loads the module once; null with the loader's reason when it cannot be.
void* Module(std::string& why_not) {
  static std::string failure;
  static void* module = [] {
    void* handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) failure = std::string("the window module cannot be loaded: ") + dlerror();
    return handle;
  }();
  why_not = failure;
  return module;
}

template <typename Function>
Function* Entry(const char* name, std::string& why_not) {
  void* module = Module(why_not);
  if (module == nullptr) return nullptr;
  void* entry = dlsym(module, name);
  if (entry == nullptr) why_not = dlerror();
  return reinterpret_cast<Function*>(entry);
}

}  // namespace

std::unique_ptr<FrontEnd> OpenWindow(const std::string& title, AspectCorrection aspect,
                                     std::string& why_not) {
  auto* open = Entry<decltype(velkore_open_window)>("velkore_open_window", why_not);
  if (open == nullptr) return nullptr;
  return std::unique_ptr<FrontEnd>(open(title.c_str(), static_cast<int>(aspect), &why_not));
}

std::unique_ptr<HostSpeaker> OpenHostSpeaker() {
  std::string why_not;
  auto* open = Entry<decltype(velkore_open_speaker)>("velkore_open_speaker", why_not);
  return std::unique_ptr<HostSpeaker>(open != nullptr ? open() : nullptr);
}

}  // namespace velkore::machine
