#pragma once

#include <cstdint>
#include <memory>

// Runs any number of threads on one function and stops them by asking. run() must look at
// stopRequested() often and put a time limit on whatever blocks. A derived class calls stop() first
// thing in its destructor, since its threads use its members.
class TThread {
public:
    static constexpr int32_t notStarted = -1;
    static constexpr uint32_t stopTimeoutMs = 3000;

    TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    // Starts one more thread and answers its id, which is positive. Answers notStarted when the
    // system refuses or a stop() is under way; after a stop, threads can be started again.
    int32_t start(void* argument = nullptr);

    // Asks every thread to end, without waiting.
    void requestStop();

    // Whether the calling thread is one of this object's and has been asked to end.
    bool stopRequested() const;

    // Asks every thread to end and joins them; one that calls this itself is only asked. A thread
    // that is still running when the time has passed cannot be killed safely. It is abandoned and
    // the answer is false: the caller must then leave alive whatever that thread still uses.
    bool stop(uint32_t timeoutMs = stopTimeoutMs);

protected:
    // The work of one thread. An exception ends that thread and nothing else.
    virtual void run(void* argument) = 0;

private:
    struct tThreadList;

    // Shared with the threads, which may outlive this object.
    std::shared_ptr<tThreadList> threads;
};
