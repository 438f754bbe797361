#include "db/nosso_numero.h"

namespace cobranca::db::nosso_numero {

namespace {

QString zeros(const QString& d, int largura) {
    return d.size() >= largura ? d : QString(largura - d.size(), '0') + d;
}

// How a bank turns the remainder of the modulo-11 sum into its digit.
enum class Resto {
    OnzeMenos,        // 11 - r; 10 and 11 give 0
    OnzeMenosOuX,     // 11 - r; 10 gives "X", 11 gives 0 (Banco do Brasil)
    OnzeMenosOuP,     // 11 - r; r = 1 gives "P", r = 0 gives 0 (Bradesco)
    ZeroUmInvertidos, // r = 0 gives 1, r = 1 gives 0, else 11 - r (Safra)
};

QString digitoModulo11(const QString& d, int pesoMaximo, Resto regra) {
    const int r = somaModulo11(d, pesoMaximo) % 11;
    const int dv = 11 - r;
    switch (regra) {
    case Resto::OnzeMenos:
        return QString::number(dv >= 10 ? 0 : dv);
    case Resto::OnzeMenosOuX:
        return dv == 10 ? QStringLiteral("X") : QString::number(dv == 11 ? 0 : dv);
    case Resto::OnzeMenosOuP:
        return r == 1 ? QStringLiteral("P") : QString::number(r == 0 ? 0 : dv);
    case Resto::ZeroUmInvertidos:
        return QString::number(r == 0 ? 1 : r == 1 ? 0 : dv);
    }
    return {};
}

bool vazio(const QString& numero) {
    return numero.trimmed().isEmpty();
}

// The number alone, padded, followed by its digit: the form of the banks that check nothing else.
QString simples(const QString& numero, int largura, int pesoMaximo, Resto regra) {
    if (vazio(numero)) return {};
    const QString n = zeros(digitos(numero), largura);
    return n + digitoModulo11(n, pesoMaximo, regra);
}

} // namespace

QString digitos(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

int somaModulo11(const QString& d, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        soma += (d[i].unicode() - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int modulo10(const QString& d) {
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        const int p = (d[i].unicode() - '0') * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

// Carteira (2) and number (11), modulo 11 base 7; the digit follows the number alone.
QString bradesco(const QString& carteira, const QString& numero) {
    if (vazio(numero)) return {};
    const QString n = zeros(digitos(numero), 11);
    return n + digitoModulo11(zeros(digitos(carteira), 2) + n, 7, Resto::OnzeMenosOuP);
}

// Agreements of up to 6 digits: agreement and sequence in 11 digits plus a digit; agreements of 7 or
// more: 17 digits, no digit.
QString brasil(const QString& numero, int tamanhoConvenio) {
    if (vazio(numero)) return {};
    if (tamanhoConvenio >= 7) return zeros(digitos(numero), 17);
    return simples(numero, 11, 9, Resto::OnzeMenosOuX);
}

// Modality (2) and number (15); a number that already has its 17 digits keeps its own modality. With
// the outside boleto component the stored number is already in print form.
QString bancoCef(const QString& carteira, const QString& numero, int utilizaCobreBemX) {
    if (vazio(numero)) return {};
    const QString d = digitos(numero);
    if (utilizaCobreBemX == 1) return d;
    const QString base = d.size() >= 17 ? d.right(17) : zeros(digitos(carteira), 2) + zeros(d, 15);
    return base + digitoModulo11(base, 9, Resto::OnzeMenos);
}

QString bicbanco(const QString& agencia, const QString& numero) {
    if (vazio(numero)) return {};
    const QString n = zeros(digitos(numero), 10);
    return n + digitoModulo11(zeros(digitos(agencia), 4) + n, 9, Resto::OnzeMenos);
}

QString hsbc(const QString& numero) {
    return simples(numero, 10, 7, Resto::OnzeMenos);
}

QString unibanco(const QString& numero) {
    return simples(numero, 10, 9, Resto::OnzeMenos);
}

QString safra(const QString& numero) {
    return simples(numero, 8, 9, Resto::ZeroUmInvertidos);
}

QString rural(const QString& identificacao, const QString& numero) {
    if (vazio(numero)) return {};
    const QString n = zeros(digitos(numero), 7);
    return n + digitoModulo11(digitos(identificacao) + n, 9, Resto::OnzeMenos);
}

QString citibank(const QString& numero) {
    return simples(numero, 11, 9, Resto::OnzeMenos);
}

QString santander(const QString& numero) {
    return simples(numero, 7, 9, Resto::OnzeMenos);
}

// Year (2), byte (1) and sequence (5); the digit covers cooperative (4), post (2) and beneficiary (5).
QString sicredi(const QString& agencia, const QString& posto, const QString& cedente, const QString& numero) {
    if (vazio(numero)) return {};
    QString n = digitos(numero);
    n = n.size() > 8 ? n.right(8) : zeros(n, 8);
    const QString base = zeros(digitos(agencia), 4).right(4) + zeros(digitos(posto), 2).right(2) +
                         zeros(digitos(cedente), 5).right(5) + n;
    return n + digitoModulo11(base, 9, Resto::OnzeMenos);
}

QString kobold(const QString& numero) {
    if (vazio(numero)) return {};
    return QString::number(modulo10(digitos(numero)));
}

} // namespace cobranca::db::nosso_numero
