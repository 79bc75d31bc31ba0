#pragma once
// Resource paths of the filter materials.

namespace imaging {

struct VelMatFilterPath {
  static inline const char* const DISTRUB_MAT = "Materials/Disturber";
  static inline const char* const DISTORTER_MAT = "Materials/Distorter";
  static inline const char* const ALPHA_MASK_MAT = "Materials/AlphaMasker";
  static inline const char* const TINT_MASK_MAT = "Materials/TintMasker";
  static inline const char* const FABRIC_PRINT_MAT = "Materials/FabricPrinter";
  static inline const char* const TEX_MIX_MAT = "Materials/TexMixer";
  static inline const char* const TEX_ADD_MAT = "Materials/TexAdd";
  static inline const char* const MOSAIC_MAT = "Materials/Mosaicor";
  // The soft blur behind the slide pictures of the start screen.
  static inline const char* const BLUR_MAT = "Materials/Blurrer";
};

}  // namespace imaging
