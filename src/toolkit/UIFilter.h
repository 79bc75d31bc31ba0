#pragma once
// The filter contract: an object that reworks how one display object looks
// (usually by holding it in painting mode and rewriting the painted texture
// on each paint event). A display object owns at most one filter; setting a
// new one disposes the old, and disposing the object disposes its filter.

namespace toolkit {

class UIObject;

class UIFilter {
 public:
  virtual ~UIFilter() = default;
  virtual UIObject* target() const = 0;
  // Attaches to `obj` (null detaches).
  virtual void SetTarget(UIObject* obj) = 0;
  // Called once per frame while the target is drawn, before it paints.
  virtual void Update() {}
  // Detaches from the target and lets go of everything the filter holds.
  virtual void Dispose() = 0;
};

}  // namespace toolkit
