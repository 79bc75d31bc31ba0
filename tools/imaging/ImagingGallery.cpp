// Draws one contact sheet of the image tools into a PNG, offscreen: a photo
// through every colour look, the blend layers and picture operations, and
// each UI filter at a few moments, labelled, so they can be checked by eye.
//   vavu_imaging_gallery <out.png> [photo.png]
// Without a photo a built-in landscape is used.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/imaging/ImagingTypes.h"
#include "game/imaging/LUtFilter.h"
#include "game/imaging/MaskFilters.h"
#include "game/imaging/MotionFilters.h"
#include "game/imaging/PhotoUtil.h"
#include "game/imaging/PixelFilters.h"
#include "game/imaging/VelRougeBliter.h"
#include "toolkit/Painter.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture;
using toolkit::New;

// Every picture on the sheet is exactly kCellW by kCellH. The photo is brought to that size first,
// so the render targets, loaders and layout below share one size.
constexpr int kCellW = 240, kCellH = 160, kLabelH = 26, kColumns = 7;

// Eased step from 0 at `a` to 1 at `b`, flat outside. The edges may be given in falling order:
// Smooth(30, 26, 28) has t = -2 / -4 = 0.5 and returns 0.5. Equal edges would divide by zero.
float Smooth(float a, float b, float v) {
  const float t = std::min(1.0f, std::max(0.0f, (v - a) / (b - a)));
  return t * t * (3 - 2 * t);
}

// A small landscape with sky, sun, hills, a red house and a face-toned disc:
// enough colours for the looks to show what they do.
std::shared_ptr<Texture> Landscape(int w, int h) {
  auto tex = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      // The colour is decided in painter's order: each later test that holds overwrites `c`, so
      // the door must come after the house and the hills after the sky.
      Color c{0.35f + 0.4f * v, 0.55f + 0.3f * v, 0.95f, 1};  // sky
      const float sun = std::hypot(u - 0.78f, v - 0.22f);
      if (sun < 0.09f) c = {1.0f, 0.9f, 0.45f, 1};
      // The first ridge stays within 0.56 to 0.68 and the second within 0.69 to 0.79, so the two
      // never cross and a strip of the first hill shows in every column.
      const float hill1 = 0.62f + 0.06f * std::sin(u * 7.0f), hill2 = 0.74f + 0.05f * std::sin(u * 11.0f + 1.0f);
      if (v > hill1) c = {0.25f + 0.2f * u, 0.55f - 0.15f * (v - hill1), 0.2f, 1};
      if (v > hill2) c = {0.45f, 0.33f + 0.1f * std::sin(u * 40), 0.18f, 1};
      if (u > 0.18f && u < 0.36f && v > 0.5f && v < 0.7f) c = {0.8f, 0.15f, 0.12f, 1};  // the house
      if (u > 0.24f && u < 0.29f && v > 0.6f && v < 0.7f) c = {0.3f, 0.2f, 0.12f, 1};   // its door
      if (std::hypot(u - 0.55f, v - 0.55f) < 0.08f) c = {0.93f, 0.72f, 0.58f, 1};       // a face tone
      // Darkens toward the corners: the factor is 1 at the centre and about 0.88 in a corner,
      // where the distance is about 0.71.
      const float shade = 0.85f + 0.15f * Smooth(0.0f, 1.0f, 1.0f - std::hypot(u - 0.5f, v - 0.5f));
      tex->SetPixel(x, y, {c.r * shade, c.g * shade, c.b * shade, 1});
    }
  return tex;
}

// Gives a cell its own pixels. Render targets and painting textures are drawn over again after a
// shot, so a cell must not share them.
std::shared_ptr<Texture> Copy(const std::shared_ptr<Texture>& t) { return imaging::PhotoUtil::CloneTex(t.get()); }

struct Cell {
  std::string label;
  std::shared_ptr<Texture> picture;
};

// A live UI element with a filter: the photo in a loader, painted every frame.
struct Live {
  // A plain pointer into the stage's tree, not to be used after the stage is disposed. The filter
  // beside it is held here through the frame loop.
  toolkit::UILoader* loader = nullptr;
  std::shared_ptr<imaging::MatBlitFilter> filter;
};

// The recording is thrown away. What counts is that a paint pass runs, after which main reads the
// elements' painting textures.
void Render() {
  toolkit::RecordingPainter screen;
  toolkit::UIRoot::inst().Render(screen);
}

}  // namespace

// Collects cells in three groups (looks, layers and picture operations, live filters), then paints
// them all as one sheet. Returns 2 for a missing argument and 1 when the photo, the encoding or
// the writing fails.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vavu_imaging_gallery <out.png> [photo.png]\n");
    return 2;
  }
  engine::EngineOptions options;
  options.logToStderr = true;
  engine::Engine eng(options);
  imaging::RegisterImagingTypes();
  std::shared_ptr<Texture> photo = argc > 2 ? Texture::FromPngFile(argv[2]) : Landscape(kCellW, kCellH);
  if (!photo) return 1;
  // No aspect ratio is worked out here: a 480 x 480 photo goes into the same 240 x 160 target as
  // any other.
  if (photo->width() != kCellW || photo->height() != kCellH) {
    auto fitted = std::make_shared<engine::RenderTexture>(kCellW, kCellH);
    engine::Graphics::Blit(photo.get(), fitted.get());
    photo = Copy(fitted);
  }
  std::vector<Cell> cells;

  // --- the looks ---
  bool ready = false;
  // `ready` is read right after this call, so only a callback that has run by then counts. A
  // failed load is reported but doesn't stop the run.
  imaging::LUtFilter::AsyncInitResource([&](bool ok) { ready = ok; });
  if (!ready) std::fprintf(stderr, "the lookup bundle did not load; the looks show the photo unchanged\n");
  // The enum value also indexes LUtNames, so the names must stay in enum order.
  for (int t = 0; t < static_cast<int>(imaging::LUT_TYPE::MAX); ++t) {
    auto mat = imaging::LUtFilter::PopMat(static_cast<imaging::LUT_TYPE>(t));
    auto out = std::make_shared<engine::RenderTexture>(kCellW, kCellH);
    engine::Graphics::Blit(photo.get(), out.get(), *mat);
    cells.push_back({imaging::LUtFilter::LUtNames[static_cast<size_t>(t)], Copy(out)});
    // The material is borrowed for one blit and handed back once the result has been copied.
    imaging::LUtFilter::PushMat(mat);
  }

  // --- blend layers and picture operations ---
  {
    auto rt = std::make_shared<engine::RenderTexture>(kCellW, kCellH);
    engine::Graphics::Blit(photo.get(), rt.get());
    imaging::VelRougeBliter::TexMixer(*rt, engine::Resources::Load<Texture>("Textures/Imaging/Fabric"), {0, 0}, {6, 4},
                                      0.8f);
    cells.push_back({"Layer: fabric 0.8", Copy(rt)});
    auto stripes = std::make_shared<Texture>(8, 8, Color32{0, 0, 0, 0});
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if ((x + y) % 8 < 2) stripes->SetPixel32(x, y, {255, 240, 200, 200});
    // TexMixer draws into `rt` itself, so the photo is blitted again to wipe the layer of the
    // previous cell.
    engine::Graphics::Blit(photo.get(), rt.get());
    imaging::VelRougeBliter::TexMixer(*rt, stripes, {0, 0}, {8, 6}, 1.0f);
    imaging::VelRougeBliter::TexMixer(*rt, engine::Resources::Load<Texture>("Textures/Imaging/Fabric"), {0, 0}, {3, 2},
                                      0.4f);
    cells.push_back({"Layers: stripes + fabric", Copy(rt)});
    cells.push_back({"Watermark", imaging::PhotoUtil::GenWatermarkPicture(photo, engine::Rect{0, 0, kCellW, kCellH})});
    // DrawBorder changes the texture it is given, and the live loaders below still need the plain
    // photo.
    auto framed = Copy(photo);
    imaging::PhotoUtil::DrawBorder(framed.get(), imaging::PhotoUtil::CalBorderSize(kCellW) * 4);
    cells.push_back({"Border", framed});
  }

  // --- UI filters, live on the stage ---
  auto* stage = New<toolkit::UIComponent>();
  stage->SetSize(kCellW * 12.0f, kCellH * 2.0f);
  toolkit::UIRoot::inst().AddChild(stage);
  // Puts the photo on the stage and pairs it with a filter, but leaves BlitTarget to the caller,
  // so the settings can be made first. The elements get no positions because each shot is read
  // from its own painting texture, not from the stage.
  auto live = [&](std::shared_ptr<imaging::MatBlitFilter> filter) {
    Live l;
    l.loader = New<toolkit::UILoader>();
    l.loader->SetSize(kCellW, kCellH);
    l.loader->fill = toolkit::LoaderFill::ScaleFree;
    l.loader->SetTexture(photo);
    stage->AddChild(l.loader);
    l.filter = std::move(filter);
    return l;
  };
  auto disturb = live(std::make_shared<imaging::DisturbFilter>());
  std::static_pointer_cast<imaging::DisturbFilter>(disturb.filter)->strength(0.012f);
  disturb.filter->BlitTarget(disturb.loader);
  auto ticker = live(std::make_shared<imaging::TimeTickerDistortionFilter>());
  {
    // The filter is stored by its base type. An unchecked cast like this one must name the very
    // type that was created above it.
    auto* f = static_cast<imaging::TimeTickerDistortionFilter*>(ticker.filter.get());
    f->strength(0.02f);
    f->DistorRatio(1);
    f->BlitTarget(ticker.loader);
  }
  auto mosaic = live(std::make_shared<imaging::MosaicFilter>());
  static_cast<imaging::MosaicFilter*>(mosaic.filter.get())->mosaic(10);
  mosaic.filter->BlitTarget(mosaic.loader);
  auto blur = live(std::make_shared<imaging::BlurFilter>());
  blur.filter->BlitTarget(blur.loader);
  auto alphaMask = live(std::make_shared<imaging::AlphaMaskFilter>());
  {
    auto disc = std::make_shared<Texture>(64, 64, Color32{0, 0, 0, 0});
    // The edges are in falling order, so alpha is full up to 26 pixels from the centre, 127 at 28
    // and zero from 30 on: a disc with a soft rim.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        disc->SetPixel32(x, y,
                         {255, 255, 255, static_cast<uint8_t>(255 * Smooth(30, 26, std::hypot(x - 31.5f, y - 31.5f)))});
    auto* f = static_cast<imaging::AlphaMaskFilter*>(alphaMask.filter.get());
    f->texAlpha(disc);
    f->BlitTarget(alphaMask.loader);
  }
  auto tint = live(std::make_shared<imaging::TintMaskFilter>());
  {
    auto* f = static_cast<imaging::TintMaskFilter*>(tint.filter.get());
    auto band = std::make_shared<Texture>(1, 64, Color32{0, 0, 0, 0});
    // Rows 0 to 39 of 64 are opaque, which is 62.5 % of the height. One column is enough, as the
    // mask doesn't vary across.
    for (int y = 0; y < 64; ++y) band->SetPixel32(0, y, {255, 255, 255, static_cast<uint8_t>(y < 40 ? 255 : 0)});
    f->texAlpha(band);
    f->tintColor({1.0f, 0.55f, 0.75f, 1});
    f->BlitTarget(tint.loader);
  }
  auto fabric = live(std::make_shared<imaging::FabricPrintFilter>());
  static_cast<imaging::FabricPrintFilter*>(fabric.filter.get())->tiling({5, 4});
  fabric.filter->BlitTarget(fabric.loader);
  // The trail filters follow a small moving graph.
  auto moving = [&](std::shared_ptr<imaging::MatBlitFilter> filter) {
    auto* holder = New<toolkit::UIComponent>();
    holder->SetSize(kCellW, kCellH);
    stage->AddChild(holder);
    auto* dot = New<toolkit::UIGraph>();
    dot->DrawEllipse(34, 34, {1.0f, 0.75f, 0.2f, 1});
    holder->AddChild(dot);
    filter->BlitTarget(holder);
    return std::make_pair(dot, std::move(filter));
  };
  auto after = moving(std::make_shared<imaging::AfterimageFilter>());
  auto residue = moving(std::make_shared<imaging::ResidueFilter>());

  // `frame` counts steps from 1, at 60 a second, so frame 30 is 0.5 s. It must not exceed the last
  // frame of the loop below, or the shot is never taken.
  struct Moment {
    int frame;
    std::string label;
    toolkit::UIObject* obj;
  };
  const std::vector<Moment> moments{
      {1, "Disturb t=0", disturb.loader},
      {30, "Disturb t=0.5s", disturb.loader},
      {1, "Ticker distortion t=0", ticker.loader},
      {45, "Ticker distortion t=0.75s", ticker.loader},
      {2, "Mosaic 10", mosaic.loader},
      {2, "Blur 0.08", blur.loader},
      {2, "Alpha mask (disc)", alphaMask.loader},
      {2, "Tint mask (pink, top band)", tint.loader},
      {2, "Fabric print", fabric.loader},
      {12, "Afterimage 0.2s", after.first->parent()},
      {40, "Afterimage 0.67s", after.first->parent()},
      {12, "Residue 0.2s", residue.first->parent()},
      {40, "Residue 0.67s", residue.first->parent()},
  };
  // One slot per moment keeps the sheet in list order, whatever the order of capture. A slot left
  // without a picture is dropped after the loop.
  std::vector<Cell> shots(moments.size());
  for (int frame = 1; frame <= 45; ++frame) {
    // The dots run along a curve through their cells.
    const float t = std::min(1.0f, frame / 40.0f);
    // x runs from 10 to 200 and y between 10 and 110, so the 34-pixel dot stays inside the 240 x
    // 160 holder. From frame 40 on `t` is 1 and the dot rests.
    for (auto* dot : {after.first, residue.first}) dot->SetXY(10 + t * 190, 60 + 50 * std::sin(t * 6.28f));
    // The order matters: move the dots, advance the clock, paint, then read. The fixed step ties
    // each shot to a frame number, not to the speed of the machine.
    eng.Step(1.0f / 60.0f);
    Render();
    for (size_t i = 0; i < moments.size(); ++i)
      if (moments[i].frame == frame && moments[i].obj->paintingTexture())
        shots[i] = {moments[i].label, Copy(moments[i].obj->paintingTexture())};
  }
  for (auto& s : shots)
    if (s.picture) cells.push_back(s);
  // The shots are copies, so the stage can go. It must go before the sheet is rendered, or its
  // elements would be painted again as well.
  stage->Dispose();
  Render();

  // --- the sheet: every cell with its label, painted as one UI picture ---
  const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
  auto* sheet = New<toolkit::UIComponent>();
  sheet->SetSize(static_cast<float>(kColumns * (kCellW + 8) + 8),
                 static_cast<float>(rows * (kCellH + kLabelH + 8) + 8));
  auto* bg = New<toolkit::UIGraph>();
  bg->DrawRect(sheet->width(), sheet->height(), 0, {}, {0.16f, 0.17f, 0.2f, 1});
  sheet->AddChild(bg);
  for (size_t i = 0; i < cells.size(); ++i) {
    // Cell 9 is in column 2 of row 1: x = 8 + 2 * 248 = 504 and y = 8 + 194 = 202.
    const float x = 8 + static_cast<float>(i % kColumns) * (kCellW + 8);
    const float y = 8 + static_cast<float>(i / kColumns) * (kCellH + kLabelH + 8);
    // A plain grey plate of the cell's size. It is added before the picture so that it lies
    // beneath it.
    auto* check = New<toolkit::UIGraph>();  // a checker shows transparency
    check->DrawRect(kCellW, kCellH, 0, {}, {0.5f, 0.5f, 0.5f, 1});
    check->SetXY(x, y);
    sheet->AddChild(check);
    auto* pic = New<toolkit::UILoader>();
    pic->SetSize(kCellW, kCellH);
    pic->fill = toolkit::LoaderFill::ScaleFree;
    pic->SetTexture(cells[i].picture);
    pic->SetXY(x, y);
    sheet->AddChild(pic);
    auto* label = New<toolkit::UIText>();
    label->style.size = 16;
    label->style.color = Color::White();
    label->SetText(cells[i].label);
    label->SetXY(x + 2, y + kCellH + 3);
    sheet->AddChild(label);
  }
  toolkit::UIRoot::inst().AddChild(sheet);
  // The painting texture is read only after painting mode is on and a render has run.
  sheet->EnterPaintingMode(1);
  Render();
  std::string png;
  if (!sheet->paintingTexture() || !sheet->paintingTexture()->EncodePng(png)) return 1;
  // Opened only once the encoding has succeeded, so an earlier failure leaves an existing file as
  // it was. Binary mode keeps the PNG bytes from newline translation.
  std::ofstream f(argv[1], std::ios::binary);
  if (!f.write(png.data(), static_cast<std::streamsize>(png.size()))) return 1;
  std::printf("wrote %s: %zu pictures\n", argv[1], cells.size());
  return 0;
}
