// UI packages read from arbitrary XML and every item in them built.

#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "toolkit/Package.h"
#include "toolkit/UIObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::SharedEngine();
  // Clearing the packages first and last keeps one input's items from reaching the next.
  toolkit::Package::RemoveAllPackages();
  toolkit::Package* pkg =
      toolkit::Package::AddPackageFromBytes(std::string(reinterpret_cast<const char*>(data), size), "UI/Fuzz");
  if (pkg)
    for (const auto& item : pkg->items())
      if (toolkit::UIObject* obj = toolkit::Package::CreateObjectFromURL(item->url())) obj->Dispose();
  // Disposed objects are freed here while their package is still registered; only then is the
  // package removed.
  toolkit::FreeDisposedObjects();
  toolkit::Package::RemoveAllPackages();
  return 0;
}
