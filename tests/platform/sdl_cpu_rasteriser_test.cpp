#include <gtest/gtest.h>

#include "platform/desktop/sdl/cpu_rasteriser.h"

namespace {

// OpenGL renderer names in the forms the drivers give them: the CPU rasterisers' own names, and
// graphics cards named by their drivers (made-up cards here).
struct RendererName {
  const char* gl_renderer;
  bool on_the_cpu;
};

TEST(CpuRasteriserTest, MesasCpuRasterisersAreToldFromGraphicsCards) {
  const RendererName cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"Mesa Example Graphics 620 (GT2)", false},
      {"Example Card 580 Series (LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false},
      {"Example 1050/PCIe/SSE2", false},
      {"virgl (Mesa)", false},
      {"", false},
  };
  for (const RendererName& name : cases) {
    EXPECT_EQ(sdl::IsCpuRasteriser(name.gl_renderer), name.on_the_cpu) << name.gl_renderer;
  }
}

}  // namespace
