// Whether the machine has a device that a graphics card draws through: Mesa's drivers open
// /dev/dri/card* or /dev/dri/renderD*, NVIDIA's driver /dev/nvidiactl. Without one, OpenGL can
// only be drawn on the CPU (a virtual machine, a container, a server), and no child need open it
// to find that out. Pure and without SDL, so that the tests can point it at a folder of their own.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace sdl {

inline bool HasGraphicsDevice(const std::filesystem::path& devices = "/dev") {
  std::error_code error;
  if (std::filesystem::exists(devices / "nvidiactl", error)) return true;
  std::filesystem::directory_iterator entry(devices / "dri", error);
  // A folder there that cannot be read may hold one: the child finds out.
  if (error) return error != std::errc::no_such_file_or_directory;
  for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return static_cast<bool>(error);
}

}  // namespace sdl
