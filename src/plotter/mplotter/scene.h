#pragma once
// Off-screen picture of one run: canvas, plot area, dot layer and title item.

namespace vovirido {

class Scene {
 public:
  ~Scene() = default;
};

}  // namespace vovirido
