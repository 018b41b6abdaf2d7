#pragma once

// The process-wide instance of a manager, created on first use and freed by
// ReleaseInstance (the main window frees them in its order; tests between cases).
//
//   class TManagerThings : public QObject, public TSingleton<TManagerThings>
//   {
//       Q_OBJECT
//       TSINGLETON_ACCESS(TManagerThings)
//   public:
//       ...
//   private:
//       TManagerThings();
//   };
template<typename T>
class TSingleton
{
public:
    static T *GetInstance()
    {
        if (!s_instance) {
            s_instance = new T();
            s_self = s_instance;
        }
        return s_instance;
    }
    static void ReleaseInstance() { delete s_instance; }
    // The instance if there is one, without creating it.
    static T *ExistingInstance() { return s_instance; }

    TSingleton(const TSingleton &) = delete;
    TSingleton &operator=(const TSingleton &) = delete;

protected:
    TSingleton() = default;
    // Lets go of the instance without freeing it (its owner frees it later).
    static void ForgetInstance()
    {
        s_instance = nullptr;
        s_self = nullptr;
    }
    // While the instance is being destroyed GetInstance still answers it, so that its own
    // clean-up cannot start a new one; the pointer is cleared last.
    ~TSingleton()
    {
        if (s_self == this) {
            s_instance = nullptr;
            s_self = nullptr;
        }
    }

private:
    static inline T *s_instance = nullptr;
    static inline TSingleton *s_self = nullptr;
};

// Lets the template create and free a manager whose constructor and destructor are private.
#define TSINGLETON_ACCESS(Class) friend class TSingleton<Class>;
