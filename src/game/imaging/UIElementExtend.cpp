/*
 * Unpacks integer colours into float colours and assigns them to UI elements, ignoring null ones.
 */
#include "game/imaging/UIElementExtend.h"

#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

namespace imaging {

engine::Color UIElementExtend::ToColor(int32_t rgb) {
  // Bits above the lowest 24 are masked away below. 0xFF8000 gives about (1, 0.502, 0).
  const auto bits = static_cast<uint32_t>(rgb);
  const float k = static_cast<float>(COLOR_MAX);
  return {static_cast<float>((bits >> 16) & 0xffu) / k, static_cast<float>((bits >> 8) & 0xffu) / k,
          static_cast<float>(bits & 0xffu) / k, 1.0f};
}

void UIElementExtend::SetColor(toolkit::UIImage* img, int32_t rgb) {
  if (img) img->color = ToColor(rgb);
}

void UIElementExtend::SetColor(toolkit::UIText* txt, int32_t rgb) {
  if (!txt) return;
  txt->style.color = ToColor(rgb);
  // Text takes its colour through the style, which is applied again after the change.
  txt->ApplyStyle();
}

void UIElementExtend::SetColor(toolkit::UIGraph* graph, int32_t rgb) {
  if (graph) graph->fillColor = ToColor(rgb);
}

void UIElementExtend::SetColor(toolkit::UILoader* loader, int32_t rgb) {
  if (loader) loader->color = ToColor(rgb);
}

}  // namespace imaging
