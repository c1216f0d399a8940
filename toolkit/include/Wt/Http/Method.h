// Wt::Http::Method: the request methods the HTTP client sends.
#pragma once

namespace Wt::Http {

/// An HTTP request method.
enum class Method { Get = 0, Post = 1, Put = 2, Delete = 3, Patch = 4, Head = 5 };

}  // namespace Wt::Http
