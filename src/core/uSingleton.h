#pragma once

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// Every process-wide instance that TSingleton makes is recorded with its manager's release
// rank; ReleaseAll frees them lowest rank first. The ranks give the one order the program
// releases its managers in when the main window goes (the connection first, the console
// library last):
//   10 TConnectionFb, 20 TManagerSettings, 30 TManagerScales, 40 TManagerMeasurers,
//   50 TManagerLicence, 60 TManagerCamera, 70 TManagerUsers, 80 TManagerDictionaries,
//   90 TManagerAccessGroups, 100 TManagerLanguages, 110 TManagerCustomScale,
//   120 TManagerReceipt, 130 TManagerCustomElement, 140 TManagerElements,
//   150 TManagerWeightingTypes, 160 TManagerElemAttribTypes, 170 TManagerWeightingList,
//   180 TManagerChartWeightingList, 190 TManagerPhotoWeightingList, 200 TManagerReports,
//   210 TManagerSeries, 220 TManagerWeightingSeries, 230 TManagerPessLCD (says goodbye on
//   its line first), 240 TManagerCustomTerminal, 250 TManagerTerminals, 260 TManagerDLL.
class TSingletons
{
public:
    // Frees every instance there is, lowest rank first. A manager made while another goes
    // is freed as well when its rank comes.
    static void ReleaseAll() { ReleaseFrom(std::numeric_limits<int>::min()); }

    // The same for the instances of rank `rank` and above: what a test lets go of between
    // its cases while the connection and the settings stay.
    static void ReleaseFrom(int rank)
    {
        std::pair<int, std::size_t> done{0, 0};
        bool first = true;
        for (;;) {
            // The list may grow while a manager goes: looked up afresh after every release.
            const std::vector<Entry> &list = entries();
            std::size_t next = list.size();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::pair<int, std::size_t> key{list[i].rank, i};
                if (list[i].rank >= rank && (first || key > done)
                    && (next == list.size() || key < std::pair{list[next].rank, next}))
                    next = i;
            }
            if (next == list.size())
                return;
            done = {list[next].rank, next};
            first = false;
            void (*release)() = list[next].release;
            release();
        }
    }

private:
    template<typename T>
    friend class TSingleton;
    struct Entry
    {
        int rank;
        void (*release)();
    };
    static std::vector<Entry> &entries()
    {
        static std::vector<Entry> list;
        return list;
    }
    static bool Record(int rank, void (*release)())
    {
        entries().push_back({rank, release});
        return true;
    }
};

// The process-wide instance of a manager, created on first use and freed by
// ReleaseInstance or, with all others in their ranks, by TSingletons::ReleaseAll.
//
//   class TManagerThings : public QObject, public TSingleton<TManagerThings>
//   {
//       Q_OBJECT
//       TSINGLETON_ACCESS(TManagerThings)
//       static constexpr int ReleaseRank = 125;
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
            // Recorded once per manager, when its first instance is made.
            [[maybe_unused]] static const bool recorded = TSingletons::Record(T::ReleaseRank, &TSingleton::ReleaseInstance);
            s_instance = new T();
            s_self = s_instance;
        }
        return s_instance;
    }
    static void ReleaseInstance() { delete s_instance; }
    // The manager's place in TSingletons' order.
    static constexpr int Rank() { return T::ReleaseRank; }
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
