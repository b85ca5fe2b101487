#pragma once

#include "engine/system/native/system_object.h"
#include "platform/handle.h"

#include <mutex>

namespace Korvane {

// The class Stream: bytes to and from handles that the engine supplies, with time limits. Copies
// share the handles. One thread may read while another writes or closes.
class TSysStream : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    explicit TSysStream(TSystemClass& ownClass = systemClass()) : TObjectSystem(ownClass) {}
    TSysStream(const TSysStream& other) : TObjectSystem(other), channel(other.currentChannel()) {}

    TUnknownPointerT<TUnknown> clone() override { return new TSysStream(*this); }
    bool setValue(const TValue&) override { return true; }

    // Reads and writes a handle that is closed when the last copy lets go of it.
    void attach(platform::Handle handle);
    // Reads one handle and writes another, and never closes them.
    void borrow(platform::NativeHandle input, platform::NativeHandle output);
    void close() { replaceChannel(nullptr); }

protected:
    // The attached handle, if any.
    platform::NativeHandle native() const;

private:
    struct tChannel;

    TValue read(const TValue& arguments);
    TValue write(const TValue& arguments);
    void flush();

    std::shared_ptr<tChannel> currentChannel() const;
    void replaceChannel(std::shared_ptr<tChannel> next);

    mutable std::mutex channelLock;
    std::shared_ptr<tChannel> channel;
};

} // namespace Korvane
