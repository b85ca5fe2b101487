#pragma once

#include "engine/system/server_worker.h"

namespace Korvane {

// The class Server: calls a function on a thread of its own, and raises an event for each result
// in the host's timer tick.
class TSysServer final : public TObjectSystem {
public:
    static TSystemClass& systemClass();

    TSysServer() : TObjectSystem(systemClass()) {}
    // A copy does not run.
    TSysServer(const TSysServer& other)
        : TObjectSystem(other), callObject(other.callObject), singleCall(other.singleCall)
    {}
    ~TSysServer() override { stop(); }

    TUnknownPointerT<TUnknown> clone() override { return new TSysServer(*this); }

private:
    TValue getCallObject() const { return callObject; }
    bool getRunning() const { return worker && worker->isRunning(); }
    bool getSingleCall() const { return singleCall; }
    void setSingleCall(const TValue& value);

    // What scripts call as `init`.
    tErrorInfo start(const TValue& arguments, TValue& result, tCaller caller);
    void stop();
    tErrorInfo callResult(const TValue& arguments, TValue& result, tCaller caller);
    tErrorInfo deliverResults(const TValue& arguments, TValue& result, tCaller caller);

    bool startWorker(const TString& functionName, const TValue& arguments, tCaller caller);

    TObjectPointer callObject;
    bool singleCall = false;
    // Fires once in the next tick whenever results are waiting.
    TUnknownPointerT<TSysTimer> resultTimer;
    std::shared_ptr<TServerWorker> worker;
};

} // namespace Korvane
