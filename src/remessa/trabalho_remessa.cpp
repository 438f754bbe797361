// The operations the remittance job offers its writers (the job itself is the host's).
#include "cobranca/remessa.h"
#include "text/campos.h"

namespace cobranca {

QString TF_ArquivoRemessaDetalhe::FormataCampo(QStringView texto, QChar tipo, int largura,
                                               bool truncar) const {
    return cobranca::FormataCampo(texto, tipo, largura, truncar);
}

QString TF_ArquivoRemessaDetalhe::CompletaEspacos(QStringView texto, int largura) const {
    return cobranca::CompletaEspacos(texto, largura);
}

QString TF_ArquivoRemessaDetalhe::CompletaZeros(QStringView texto, int largura) const {
    return cobranca::CompletaZeros(texto, largura);
}

int TF_ArquivoRemessaDetalhe::Mensagem(const QString& texto, int tipo) const {
    return cobranca::Mensagem(texto, tipo);
}

} // namespace cobranca
