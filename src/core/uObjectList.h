#pragma once

#include <memory>
#include <utility>
#include <vector>

// An owning list of items, as the managers keep them: the list frees its items, and
// pointers to them stay valid until the item is removed or the list is cleared.
template<typename T>
class TObjectList
{
public:
    class const_iterator
    {
    public:
        using Inner = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(Inner it) : m_it(it) {}
        T *operator*() const { return m_it->get(); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

    private:
        Inner m_it;
    };

    TObjectList() = default;
    TObjectList(const TObjectList &) = delete;
    TObjectList &operator=(const TObjectList &) = delete;
    TObjectList(TObjectList &&) = default;
    TObjectList &operator=(TObjectList &&) = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The item at an index, or nullptr for any index outside the list.
    T *At(int index) const
    {
        return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }
    T *operator[](int index) const { return At(index); }
    T *Last() const { return m_items.empty() ? nullptr : m_items.back().get(); }

    // Takes the item over; answers its index.
    int Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return Count() - 1;
    }
    template<typename... Args>
    T *AddNew(Args &&...args)
    {
        m_items.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return m_items.back().get();
    }
    int IndexOf(const T *item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (m_items[static_cast<size_t>(i)].get() == item)
                return i;
        return -1;
    }
    void Clear() { m_items.clear(); }

    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// Fills a list with deep copies of another list's items (T::CopyFrom(const T &)).
template<typename T>
void CopyObjectList(TObjectList<T> &target, const TObjectList<T> &source)
{
    target.Clear();
    for (const T *item : source) {
        auto copy = std::make_unique<T>();
        copy->CopyFrom(*item);
        target.Add(std::move(copy));
    }
}
