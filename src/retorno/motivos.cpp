#include "retorno/motivos.h"

#include "retorno/conversoes.h"

namespace cobranca::retorno {

TabelaMotivos::TabelaMotivos(const std::vector<EntradaMotivo>& entradas) {
    for (const EntradaMotivo& e : entradas) {
        for (int o : e.ocorrencias)
            mapa_.insert({o, QString::fromUtf16(e.codigo)}, QString::fromUtf16(e.texto));
        ++entradas_;
    }
}

const QString* TabelaMotivos::texto(int ocorrencia, QStringView codigo) const {
    auto it = mapa_.constFind({ocorrencia, codigo.toString()});
    return it == mapa_.constEnd() ? nullptr : &it.value();
}

QString motivosEmPartes(const TabelaMotivos& tabela, int ocorrencia, QStringView campo, int largura) {
    const QString resto = aparar(campo);
    QString acumulado;
    for (qsizetype i = 0; i < resto.size(); i += largura) {
        const QString peca = aparar(QStringView(resto).mid(i, largura));
        if (peca.isEmpty()) continue;
        if (!acumulado.isEmpty()) acumulado += u", ";
        if (const QString* t = tabela.texto(ocorrencia, peca)) acumulado += *t;
    }
    return acumulado;
}

QString motivoUnico(const TabelaMotivos& tabela, int ocorrencia, QStringView campo) {
    const QString codigo = aparar(campo);
    if (codigo.isEmpty()) return {};
    const QString* t = tabela.texto(ocorrencia, codigo);
    return t ? *t : QString();
}

} // namespace cobranca::retorno
