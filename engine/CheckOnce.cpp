#include "engine/CheckOnce.h"
#include "data/DataSet.h"
#include <QSet>
#include <QString>
#include <cstring>
#include <map>

namespace {
struct Shown {
    uint64_t key = 0;
    QSet<QString> texts;
};
std::map<int, Shown> &Memory()
{
    static std::map<int, Shown> memory;
    return memory;
}

// 64-bit FNV-1a over the bytes of the values fed to it.
class Fingerprint {
  public:
    template <typename T> void add(const T &v)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes)
            h_ = (h_ ^ b) * 1099511628211ULL;
    }
    void add(const QString &s)
    {
        add(static_cast<int64_t>(s.size()));
        for (const QChar c : s)
            add(c.unicode());
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ULL;
};
} // namespace

uint64_t HomogenInputKey()
{
    const DataSet &d = DS();
    Fingerprint f;
    f.add(d.NumElem);
    f.add(d.NumExper);
    for (int e = 1; e <= d.NumElem && e <= MaxElem; ++e) {
        f.add(d.ElemSym(e).str());
        f.add(d.LineName(e).str());
        f.add(d.ChemState(e).str());
        for (float v : {d.BE(e), d.CrossSec(e), d.Asym(e), d.AtWeight(e), d.ElemDens(e)})
            f.add(v);
        f.add(d.Valence(e));
        f.add(d.OxNum(e));
    }
    for (int x = 1; x <= d.NumExper && x <= MaxExp; ++x) {
        for (int e = 1; e <= d.NumElem && e <= MaxElem; ++e) {
            f.add(d.Intensity(x, e));
            f.add(d.ExpIMFP(x, e));
        }
        f.add(d.ExpAtW(x));
        f.add(d.ExpDens(x));
        f.add(d.ExpClass(x));
        f.add(d.ContamF(x));
    }
    for (int i = 1; i <= 15; ++i)
        f.add(d.Settings(i));
    for (int i = 1; i <= 7; ++i)
        f.add(d.SetSingles(i));
    for (int i = 1; i <= 4; ++i)
        f.add(d.LibOpt(i));
    for (int i = 1; i <= 3; ++i)
        f.add(d.UnitIdx(i));
    f.add(d.Titles(2));
    f.add(d.TransFileType);
    return f.value();
}

CheckMessagesOnce::CheckMessagesOnce(int channel, std::function<uint64_t()> key)
    : inner_(Svc()), channel_(channel), key_(std::move(key))
{
    Shown &s = Memory()[channel_];
    const uint64_t now = key_();
    if (now != s.key) {
        s.key = now;
        s.texts.clear();
    }
    InstallServices(this);
}

CheckMessagesOnce::~CheckMessagesOnce()
{
    InstallServices(&inner_);
    Memory()[channel_].key = key_();
}

MsgAnswer CheckMessagesOnce::message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    if (buttons != MsgButtons::Ok) return inner_.message(text, icon, buttons, title);
    QSet<QString> &texts = Memory()[channel_].texts;
    if (texts.contains(text)) return MsgAnswer::Ok;
    texts.insert(text);
    return inner_.message(text, icon, buttons, title);
}

MsgAnswer CheckMessagesOnce::messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    return inner_.messageDefault(text, icon, buttons, defaultButton);
}

void ForgetShownMessages(int channel)
{
    Memory().erase(channel);
}
