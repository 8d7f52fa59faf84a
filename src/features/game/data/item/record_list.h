#pragma once

#include <QList>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace ov {

// A list of records shared rather than copied: each record is made once,
// never changed (a change makes a new record), and held by every list,
// model and view that shows it. Two lists compare by identity first (the
// same list; then, place by place, the same record) and by value only where
// the records differ. The session keeps its long lists of large records
// (the bag, the storage) in these, so that a change of one stack among
// thousands makes one record, and whoever follows the list finds the
// unchanged ones at a glance.
//
// It reads like a QList of the records: indexing and iterating give the
// records themselves. Read with json::RepeatedListReader, a list sent again
// shares the records of the elements that came as they were.
template <typename T>
class RecordList {
public:
    using Record = std::shared_ptr<const T>;
    using value_type = T;
    using size_type = qsizetype;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(typename QList<Record>::const_iterator at) : m_at(at) {}

        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        reference operator[](difference_type n) const { return *m_at[n]; }
        const_iterator& operator++() { ++m_at; return *this; }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        const_iterator& operator--() { --m_at; return *this; }
        const_iterator operator--(int) { return const_iterator(m_at--); }
        const_iterator& operator+=(difference_type n) { m_at += n; return *this; }
        const_iterator& operator-=(difference_type n) { m_at -= n; return *this; }
        friend const_iterator operator+(const_iterator at, difference_type n) { return at += n; }
        friend const_iterator operator+(difference_type n, const_iterator at) { return at += n; }
        friend const_iterator operator-(const_iterator at, difference_type n) { return at -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_at <=> b.m_at; }

    private:
        typename QList<Record>::const_iterator m_at{};
    };
    using iterator = const_iterator;

    RecordList() = default;
    // Each value a record of its own: for short lists and for tests.
    RecordList(const QList<T>& values)
    {
        m_records.reserve(values.size());
        for (const T& value : values)
            m_records.append(std::make_shared<const T>(value));
    }
    RecordList(std::initializer_list<T> values) : RecordList(QList<T>(values)) {}
    explicit RecordList(QList<Record> records) : m_records(std::move(records)) {}

    qsizetype size() const { return m_records.size(); }
    qsizetype count() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    bool empty() const { return m_records.isEmpty(); }
    const T& at(qsizetype i) const { return *m_records.at(i); }
    const T& operator[](qsizetype i) const { return *m_records.at(i); }
    const T& first() const { return *m_records.first(); }
    const T& last() const { return *m_records.last(); }
    const T& front() const { return first(); }
    const T& back() const { return last(); }
    // The record itself, to share it.
    const Record& record(qsizetype i) const { return m_records.at(i); }

    const_iterator begin() const { return const_iterator(m_records.cbegin()); }
    const_iterator end() const { return const_iterator(m_records.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void reserve(qsizetype size) { m_records.reserve(size); }
    void append(T value) { m_records.append(std::make_shared<const T>(std::move(value))); }
    void append(Record record) { m_records.append(std::move(record)); }
    void push_back(T value) { append(std::move(value)); }

    // A copy of every record: for the few places that want a list of values.
    QList<T> toList() const
    {
        QList<T> values;
        values.reserve(size());
        for (const Record& record : m_records)
            values.append(*record);
        return values;
    }

    // The same records in every place: not a record of either is compared.
    bool isSharedWith(const RecordList& other) const
    {
        return m_records.size() == other.m_records.size() && m_records.constData() == other.m_records.constData();
    }

    friend bool operator==(const RecordList& a, const RecordList& b)
    {
        if (a.m_records.size() != b.m_records.size())
            return false;
        if (a.isSharedWith(b))
            return true;
        for (qsizetype i = 0; i < a.m_records.size(); ++i) {
            const Record& left = a.m_records.at(i);
            const Record& right = b.m_records.at(i);
            if (left != right && !(*left == *right))
                return false;
        }
        return true;
    }

private:
    QList<Record> m_records;
};

} // namespace ov
