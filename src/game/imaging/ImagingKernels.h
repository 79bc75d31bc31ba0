#pragma once
// The blit shaders of the image tools, each a kernel of engine::ImageKernels
// fed from its material's properties:
//   "VelLUtFilter"     _LUtTex, _Intensity, _FlipIdx (tiles stored green-up when not 0)
//   "VelTexMixer"      _OverlayTex (scale, offset), _ratio; _OtherTex laid under, faded by _TrailFade
//   "VelTexAdd"        _OtherTex added, scaled by _Keep
//   "VelAlphaMasker"   _AlphaTex (scale, offset; clamped, so a mask painted with a clear margin
//                      is clear all around), _Reverse (1 keeps the mask's inside, 0 its outside)
//   "VelTintMasker"    as the alpha masker, then _TintColor, _TintTex (scale, offset), _TintRatio
//   "VelFabricPrinter" _TintTex (scale, offset, repeating), _TintColor
//   "VelMosaicor"      _TexSize (design size), _SquareWidth
//   "VelDisturber"     _DistortTimeFactor, _DistortStrength (waves moving with the UI clock)
//   "VelDistorter"     _AlphaTex (the noise, scale, offset), _DistortOffset, _DistortStrength
//   "VelBlur"          _BlurSize (0.01 = one pixel of blur radius)
//   "VelWatermark"     _MarkTex repeated _RatioU x _RatioV times, laid over at _Opacity

namespace imaging {

void RegisterImagingKernels();

}  // namespace imaging
