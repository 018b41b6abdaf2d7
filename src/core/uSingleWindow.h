#pragma once

#include <QPointer>

#include <utility>

// The one window of its kind:
//
//   class TFormThings : public TFormAncestorForMDIChild, public TSingleWindow<TFormThings>
//
// GetInstance answers the open window or makes one (with the arguments given; an open one
// stays as it is), Instance and HasInstance answer the open one without making it. The
// pointer clears itself when the window goes. A window that calls ClaimSingleWindow in its
// constructor is the one also when made directly, as long as there is no other.
template<typename T>
class TSingleWindow
{
public:
    template<typename... Args>
    static T *GetInstance(Args &&...args)
    {
        if (!s_window)
            s_window = new T(std::forward<Args>(args)...);
        return s_window;
    }
    static T *Instance() { return s_window; }
    static bool HasInstance() { return !s_window.isNull(); }

protected:
    TSingleWindow() = default;
    ~TSingleWindow() = default;
    static void ClaimSingleWindow(T *window)
    {
        if (!s_window)
            s_window = window;
    }
    // From the destructor: a window that goes is no longer the one at once.
    static void ForgetSingleWindow(T *window)
    {
        if (s_window == window)
            s_window = nullptr;
    }

private:
    static inline QPointer<T> s_window;
};

// Lets GetInstance make a window whose constructor is private.
#define TSINGLEWINDOW_ACCESS(Class) friend class TSingleWindow<Class>;
