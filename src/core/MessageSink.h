#pragma once

#include <string>

namespace core {

// Where message tasks and "cannot run" notes go: the message center.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void PostTaskMessage(const std::string& text) = 0;
};

} // namespace core
