#pragma once
// Shared test helpers: relative-tolerance comparison, a temporary settings file, locale switching, files
// written and read by hand.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

// |a - b| <= rel * max(|a|, |b|), with an absolute floor for values near zero.
inline ::testing::AssertionResult NearRel(double a, double b, double rel = 1e-6, double absFloor = 1e-12)
{
    const double diff = std::fabs(a - b);
    if (diff <= absFloor || diff <= rel * std::max(std::fabs(a), std::fabs(b))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (relative difference "
                                         << diff / std::max(std::fabs(a), std::fabs(b)) << ", allowed " << rel << ")";
}
#define EXPECT_NEAR_REL(a, b, rel) EXPECT_TRUE(NearRel((a), (b), (rel)))

// Points the settings store at an empty INI file for the life of the object.
class TempSettings {
  public:
    TempSettings();
    ~TempSettings();
    QString path() const;

  private:
    QTemporaryDir dir_;
};

// Sets the locale separators for the life of the object: "." gives ". , ,", "," gives ", . ;".
class LocaleScope {
  public:
    explicit LocaleScope(const QString &dec);
    ~LocaleScope();

  private:
    QString dec_, thou_, list_;
};

// Decimal separators every locale-dependent test runs under.
inline const char *const kDecSeps[] = {".", ","};

QString FixturePath(const QString &name);

// Writes bytes to path, replacing the file and making its folder. A failed write fails the test and returns
// false, so a test that cannot go on without the file writes ASSERT_TRUE(WriteFile(...)).
bool WriteFile(const QString &path, const QByteArray &bytes);
// The whole file at path; empty when it cannot be read.
QByteArray ReadFile(const QString &path);
