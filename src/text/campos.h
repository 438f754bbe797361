#pragma once
// Fixed-width field routines shared by every remittance writer and by the return side. All lengths and
// positions count UTF-16 code units, as the layouts do.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace cobranca {

// Trims characters of code 32 or below at both ends, then pads to `largura`: kind 'A' with spaces on the
// right, kind 'N' with zeros on the left, any other kind not at all. With `truncar` the result keeps its
// first `largura` characters; without it an overlong text stays whole.
QString FormataCampo(QStringView texto, QChar tipo, int largura, bool truncar);
// Spaces appended / zeros prepended up to `largura`; never shortens.
QString CompletaEspacos(QStringView texto, int largura);
QString CompletaZeros(QStringView texto, int largura);
QString Espacos(int quantidade);

// One replacement character per character (accents, quotes and a few symbols), so the length never
// changes; unlisted characters are copied.
QString TrocaCaracteresEspeciais(QStringView texto);
// The replacement of one UTF-16 code unit (itself when it is not replaced).
char16_t TrocaCaractereEspecial(char16_t c);
// The writers' upper-casing: only a–z change.
QString MaiusculasAZ(QStringView texto);
inline char16_t maiusculaAZ(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

QString SomenteNumeros(QStringView texto);
// C0 and C1 control characters and DEL: what a record of a bank file never holds as text.
inline bool caractereDeControle(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// A number written the comma way ("1.234,56"): dots are thousands separators and are dropped, a comma is
// the decimal separator. The installations this reads from all use the comma, so the routine reads that
// convention whatever the process's locale says ("1234.56" reads as 123456). Anything that is not such
// a number gives `padrao`.
double StrParaFloat(QStringView texto, double padrao);

// `valor` rounded to `casas` decimals, ties to even, on the exact binary value of the double
// (2.675 → 2.67, 0.125 → 0.12, 1.005 → 1).
double Arredonda(double valor, int casas);

// `texto` without `quantidade` characters from 1-based `inicio`; out-of-range starts change nothing.
QString ApagaTrecho(QStringView texto, int inicio, int quantidade);

// Splits `texto` at `separador` into `lista` (emptied first); see the writers' message columns.
void SeparaPorCaractere(QChar separador, QStringView texto, QStringList& lista);

// The message box (0 warning, 1 error, 2 confirmation, 3 information) through the process's Dialogs;
// returns the button (OK 1, Yes 6, No 7); any other type shows nothing and returns 0.
int Mensagem(const QString& texto, int tipo);

} // namespace cobranca
