/*
 * An image control placed at the origin with the given size; canvas drawing and transparency
 * changes both notify the Drawing aspect.
 */
#include "form/image.h"

namespace kelvra::form {

Image::Image(Window& owner, std::string name, Container* parent, int width, int height)
    : Control(owner, std::move(name), ControlKind::Image, parent),
      canvas_([this] { Notify(Aspect::Drawing); }) {
  SetBounds(0, 0, width, height);
}

void Image::SetTransparent(bool transparent) {
  Change(transparent_, transparent, Aspect::Drawing);
}

}  // namespace kelvra::form
