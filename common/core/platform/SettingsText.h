#pragma once
// The text of one settings file in memory, in the INI form Qt's settings write: sections
// of keys with text values. Reading never stops at a bad line: each one is a fault, and
// every line that could be read stays. What Bytes() writes reads back whole, without a
// fault, so a file that was damaged is set right by writing it once.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SettingsText {
public:
    // Longer keys and values are neither read nor written; a longer line cannot hold one.
    static constexpr qsizetype kMaxKey = 1024;
    static constexpr qsizetype kMaxValue = 64 * 1024;
    // Each character takes at most six bytes written ("%UXXXX", "\xd800").
    static constexpr qsizetype kMaxLine = 6 * (kMaxKey + kMaxValue) + 16;

    struct Fault {
        int line; // from 1
        std::string why;
    };

    static SettingsText Parse(QByteArrayView bytes);
    // Every section and key, one line each, with a blank line between sections.
    QByteArray Bytes() const;
    const std::vector<Fault>& Faults() const { return faults_; }

    std::vector<QString> SectionNames() const;
    // The keys of a section in the file's order.
    std::vector<QString> Keys(const QString& section) const;
    // The value, or nothing when the key is missing or holds no value.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // False (and nothing changed) for an empty or too long name or a too long value.
    bool SetValue(const QString& section, const QString& key, const QString& value);
    // Replaces the section by these keys and values; without any, the section goes.
    bool SetSection(const QString& section, const std::vector<std::pair<QString, QString>>& values);

private:
    struct Entry {
        QString key;
        QString stored; // the value as written, "@" marks included
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, size_t> index;
        void Set(const QString& key, QString stored);
    };

    Section* Find(const QString& section);
    const Section* Find(const QString& section) const;
    qsizetype FindOrAdd(const QString& section); // its index
    void ParseLine(QByteArrayView line, int number, qsizetype& current);

    std::vector<Section> sections_;
    QHash<QString, size_t> sectionIndex_;
    std::vector<Fault> faults_;
};
