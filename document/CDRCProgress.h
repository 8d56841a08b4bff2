#pragma once

// A source of work the "Checking..." dialog polls: one step at a time while the dialog has
// nothing else to do, with a percentage and an error count to show.
class CDRCProgress {
public:
    CDRCProgress() = default;
    CDRCProgress(const CDRCProgress&) = delete;
    CDRCProgress& operator=(const CDRCProgress&) = delete;
    virtual ~CDRCProgress() = default;

    // One step; true while more are wanted (enabled and not cancelled).
    virtual bool Step() { return m_enabled != 0 && m_cancelled == 0; }
    virtual int GetPercent() const { return 0; }
    // The user stopped the run.
    virtual void Stop() {}
    virtual int GetErrorCount() const { return 0; }

    // The "Stop" button: no further step is wanted, then Stop.
    void Cancel()
    {
        m_cancelled = 1;
        m_enabled = 0;
        Stop();
    }
    bool IsCancelled() const { return m_cancelled != 0; }

protected:
    int m_cancelled = 0;
    int m_enabled = 1;
};
