/*
 * Runs a function on a newly mapped stack by switching contexts within one thread. RunOnFreshStack
 * publishes a StackCall through t_pCall and swaps to Entry, which runs the work, keeps any
 * exception and swaps back. Sanitizer builds announce each switch before it happens, so the tools
 * follow the change of stack.
 */
#include "platform/FreshStack.h"

#include <exception>
#include <new>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVO_FIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define TAVO_FIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVO_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define TAVO_FIBER_TSAN 1
#endif
#ifdef TAVO_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef TAVO_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// What the fresh stack's entry needs; handed over through the thread's own pointer, as the
// entry of a context takes no pointer.
struct StackCall {
    const std::function<void()>* pWork = nullptr;
    std::exception_ptr error;
    ucontext_t caller{};
    ucontext_t callee{};
#ifdef TAVO_FIBER_ASAN
    const void* pCallerBottom = nullptr;
    std::size_t callerSize = 0;
#endif
#ifdef TAVO_FIBER_TSAN
    void* pCallerFiber = nullptr;
#endif
};

thread_local StackCall* t_pCall = nullptr;

void Entry()
{
    StackCall& call = *t_pCall;
#ifdef TAVO_FIBER_ASAN
    // A first entry has no fake stack to restore, hence the null; the call fills in the caller's
    // stack bounds, which the switch back needs.
    __sanitizer_finish_switch_fiber(nullptr, &call.pCallerBottom, &call.callerSize);
#endif
    // Unwinding cannot cross from this stack to the caller's, so the exception is carried over in
    // the StackCall.
    try {
        (*call.pWork)();
    } catch (...) {
        call.error = std::current_exception();
    }
#ifdef TAVO_FIBER_ASAN
    // This stack is not entered again.
    __sanitizer_start_switch_fiber(nullptr, call.pCallerBottom, call.callerSize);
#endif
#ifdef TAVO_FIBER_TSAN
    __tsan_switch_to_fiber(call.pCallerFiber, 0);
#endif
    swapcontext(&call.callee, &call.caller);
}

// The mapping of a stack with an inaccessible page at its low end, which stops an overflow.
class MappedStack {
public:
    explicit MappedStack(std::size_t size) : m_size(size)
    {
        m_pBase = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (m_pBase == MAP_FAILED)
            throw std::bad_alloc();
        // The guard page comes out of size: with 4096-byte pages, a 65536-byte stack leaves 61440
        // bytes for use.
        mprotect(m_pBase, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);
    }
    ~MappedStack() { munmap(m_pBase, m_size); }
    MappedStack(const MappedStack&) = delete;
    MappedStack& operator=(const MappedStack&) = delete;
    void* Base() const { return m_pBase; }

private:
    void* m_pBase;
    std::size_t m_size;
};

} // namespace

void RunOnFreshStack(std::size_t size, const std::function<void()>& work)
{
    const MappedStack stack(size);
    StackCall call;
    call.pWork = &work;
    getcontext(&call.callee);
    call.callee.uc_stack.ss_sp = stack.Base();
    call.callee.uc_stack.ss_size = size;
    // With no successor context, returning from Entry would end the thread, so Entry leaves by
    // swapcontext instead.
    call.callee.uc_link = nullptr;
    makecontext(&call.callee, &Entry, 0);
    // Work may call RunOnFreshStack again on this thread; the outer call's pointer is kept here
    // and put back afterwards.
    StackCall* const pOuter = t_pCall;
    t_pCall = &call;
#ifdef TAVO_FIBER_TSAN
    call.pCallerFiber = __tsan_get_current_fiber();
    void* const pFiber = __tsan_create_fiber(0);
    __tsan_switch_to_fiber(pFiber, 0);
#endif
#ifdef TAVO_FIBER_ASAN
    void* pFakeStack = nullptr;
    __sanitizer_start_switch_fiber(&pFakeStack, stack.Base(), size);
#endif
    // Continues below only when Entry swaps back, with the work finished or its exception stored.
    swapcontext(&call.caller, &call.callee);
#ifdef TAVO_FIBER_ASAN
    __sanitizer_finish_switch_fiber(pFakeStack, nullptr, nullptr);
#endif
#ifdef TAVO_FIBER_TSAN
    __tsan_destroy_fiber(pFiber);
#endif
    t_pCall = pOuter;
    // Thrown last, on the caller's own stack and with t_pCall restored; leaving the function then
    // unmaps the fresh stack.
    if (call.error)
        std::rethrow_exception(call.error);
}
