// What every subcommand runs inside: the framework units the libraries rely
// on, and warnings printed to standard error as "warning: <text>".
#pragma once

namespace vt::tool {

class VtSession {
public:
    VtSession();
    ~VtSession();
    VtSession(const VtSession &) = delete;
    VtSession &operator=(const VtSession &) = delete;
};

} // namespace vt::tool
