#pragma once
// A C stream owned by its handle and closed with it.

#include <cstdio>
#include <memory>

namespace vovirido {

struct CFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

}  // namespace vovirido
