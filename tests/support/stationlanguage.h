#pragma once

#include "platform/language.h"

// The station speaks one language for a scope (a test row, a step of it); the language
// before comes back at its end, also when a check fails on the way.
class StationLanguage
{
public:
    explicit StationLanguage(int id) : m_before(LanguageDispatcher::instance().activeLanguage())
    {
        LanguageDispatcher::instance().setActiveLanguage(id);
    }
    ~StationLanguage() { LanguageDispatcher::instance().setActiveLanguage(m_before); }
    StationLanguage(const StationLanguage &) = delete;
    StationLanguage &operator=(const StationLanguage &) = delete;

private:
    int m_before;
};
