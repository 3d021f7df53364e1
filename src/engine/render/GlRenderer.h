#pragma once
// GlRenderer: draws the enabled cameras into a framebuffer object of the
// screen's size with OpenGL 3.3 core, making the GPU copies of meshes and
// textures on first draw. Needs a current GL context (PlatformError
// otherwise); every call must come with that context current.
//
// Per camera: clear as its flags say, collect every active renderer into one
// draw list, upload the shared stream once, then draw the opaque items and
// the blended ones in hierarchy order, merging neighbouring stream items of
// equal state into one draw call.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector3.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuReleaseQueue.h"

namespace Engine {

class Camera;
class ScreenLayer;

class GlRenderer {
 public:
  struct Stats {
    int drawCalls = 0;
    int cameras = 0;
    double collectSeconds = 0.0;  // collecting and batching on the CPU
    std::uint64_t textureBytes = 0;  // uploaded textures and the frame buffer
    std::uint64_t bufferBytes = 0;
  };

  GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer();

  // Draws every enabled camera into the frame buffer, sized width x height.
  void Render(int width, int height);
  // Copies the frame to the window's drawable (framebuffer 0) of that size.
  void PresentTo(int drawableWidth, int drawableHeight) const;
  // The last frame, RGBA8, rows top to bottom.
  void ReadFrame(std::vector<std::uint8_t>& pixels, int& width, int& height) const;
  // The last frame as a PNG file; PlatformError naming the file on failure.
  void WriteScreenshot(const std::filesystem::path& path) const;
  // Waits until the GPU has finished every command given so far.
  void Finish() const;

  // Wire boxes drawn in the next frame by every camera, then forgotten.
  void AddWireBox(Vector3 center, Vector3 extent, Color color);

  const Stats& LastStats() const { return stats_; }

 private:
  void EnsureTarget(int width, int height);
  void DrawCamera(const Camera& camera);
  // Uploads list_'s stream and draws its items with viewProjection.
  void DrawItems(const Matrix4x4& viewProjection);
  void DrawScreenLayers(int width, int height);
  void BindMaterial(const Material& material);
  void Upload(const Mesh& mesh);
  std::uint32_t TextureName(const Texture* texture);
  void ReleaseQueued();

  // The cameras draw with the scene program; the screen layers with the
  // screen program, which adds the widgets' grey factor.
  struct Program {
    std::uint32_t id = 0;
    int uMvp = -1, uModel = -1, uColor = -1, uLit = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uUvScale = -1,
        uUvOffset = -1, uTexture = -1, uGrey = -1;
  };
  static Program Link(const char* fragmentSource);
  Program scene_, screen_;
  const Program* active_ = &scene_;
  std::uint32_t streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
  std::size_t streamVboBytes_ = 0, streamIboBytes_ = 0;
  std::uint32_t fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  int width_ = 0, height_ = 0;
  std::uint32_t whiteTexture_ = 0;
  Material wireMaterial_;
  struct WireBox {
    Vector3 center, extent;
    Color color;
  };
  std::vector<WireBox> wireBoxes_;
  std::vector<Camera*> cameras_;
  std::vector<ScreenLayer*> layers_;
  std::vector<GpuReleaseQueue::Entry> released_;
  DrawList list_;
  Stats stats_;
  Stats building_;
  std::uint64_t uploadedTextureBytes_ = 0;
  std::uint64_t uploadedBufferBytes_ = 0;
};

}  // namespace Engine
