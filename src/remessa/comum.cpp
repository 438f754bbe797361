#include "remessa/comum.h"

#include "text/campos.h"

namespace cobranca::remessa {

bool descontoSomaAbatimento(Contexto& c) {
    return c.inteiro("POSSUE_APENAS_INST_ABATIMENTO") == 0 && c.inteiro("TIPO_COBRANCA") == 2;
}

QString descontoOuSoma(QStringView, Contexto& c) {
    if (descontoSomaAbatimento(c)) return digitos(c.numero("VALOR_DESCONTO") + c.numero("VALOR_ABATIMENTO"));
    return c.texto("VALOR_DESCONTO").toString();
}

QString abatimentoOuZero(QStringView, Contexto& c) {
    if (descontoSomaAbatimento(c)) return QStringLiteral("0");
    return c.texto("VALOR_ABATIMENTO").toString();
}

QString aceiteInicial(QStringView valor, Contexto&) {
    return !valor.isEmpty() && maiusculaAZ(valor[0].unicode()) == u'S' ? QStringLiteral("A")
                                                                       : QStringLiteral("N");
}

QString seImprimeSacador(QStringView valor, Contexto& c) {
    return c.inteiro("IMPRIME_SACADOR_AVALISTA") == 1 ? valor.toString() : QString();
}

} // namespace cobranca::remessa
