// The ways a reader cuts its reason field into codes and joins their texts.
#include "retorno/conversoes.h"
#include "retorno/motivos.h"

namespace cobranca::retorno {

namespace {

const QString separador = QStringLiteral(", ");

QStringView campoDaLinha(QStringView linha, int de, int ate) {
    if (de < 1 || ate < de || de > linha.size()) return {};
    return linha.mid(de - 1, std::min<qsizetype>(ate - de + 1, linha.size() - (de - 1)));
}

// For callers that hold a table rather than a reading: ", " before every code.
QString motivosDaTabela(const TabelaMotivos& tabela, int ocorrencia, QStringView campo, Corte corte,
                        int largura) {
    QString acumulado;
    for (const QString& c : cortarMotivos(campo, corte, largura))
        juntarMotivo(acumulado, tabela.texto(ocorrencia, c), Separador::AntesDeCadaCodigo,
                     Juncao::Acrescenta);
    return acumulado;
}

} // namespace

QStringList cortarMotivos(QStringView campo, Corte corte, int largura) {
    if (corte == Corte::BandeirasNaPosicao) {
        QStringList codigos;
        for (qsizetype i = 0; i < campo.size(); ++i)
            if (campo[i] == u'1') codigos << QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        return codigos;
    }
    const QString resto = aparar(campo);
    const QStringView r(resto);
    QStringList codigos;
    auto guardar = [&](QStringView peca) {
        const QString c = aparar(peca);
        if (!c.isEmpty()) codigos << c;
    };
    switch (corte) {
    case Corte::Inteiro:
        guardar(r);
        break;
    case Corte::Pedacos:
        for (qsizetype i = 0; i < r.size(); i += largura) guardar(r.mid(i, largura));
        break;
    case Corte::SegundoETerceiro:
        for (qsizetype i = 0; i < r.size(); i += 3) guardar(r.mid(i, 3).mid(1, 2));
        break;
    case Corte::Bandeiras:
        // Positions count in the trimmed field, as the banks' own readers count them.
        for (qsizetype i = 0; i < r.size(); ++i)
            if (r[i] == u'1') codigos << QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        break;
    case Corte::BandeirasNaPosicao:
        break;
    }
    return codigos;
}

void juntarMotivo(QString& acumulado, const QString* texto, Separador sep, Juncao juncao) {
    if (sep != Separador::AntesDoTexto && !acumulado.isEmpty()) acumulado += separador;
    if (juncao == Juncao::Substitui) {
        acumulado = texto ? *texto : QString();
        return;
    }
    if (!texto) return;
    if (sep != Separador::AntesDeCadaCodigo && !acumulado.isEmpty()) acumulado += separador;
    acumulado += *texto;
}

void acumularMotivo(const LeituraMotivo& l, int ocorrencia, QStringView linha, QString& acumulado) {
    if (l.soNaOcorrencia >= 0 && ocorrencia != l.soNaOcorrencia) return;
    const QStringList codigos = cortarMotivos(campoDaLinha(linha, l.de, l.ate), l.corte, l.largura);
    const TabelaMotivos* tabela = l.tabela ? &tabelaMotivos(l.tabela) : nullptr;
    const QString fixo = l.textoFixo ? QString::fromUtf16(l.textoFixo) : QString();
    const int naTabela = l.ocorrenciaDaTabela >= 0 ? l.ocorrenciaDaTabela : ocorrencia;
    const QStringView ocorrenciaTexto = campoDaLinha(linha, l.ocorrenciaTextoDe, l.ocorrenciaTextoDe + 1);
    for (const QString& c : codigos) {
        const QString* texto = !tabela                   ? &fixo
                               : l.ocorrenciaTextoDe > 0 ? tabela->textoPorOcorrenciaTexto(ocorrenciaTexto, c)
                                                         : tabela->texto(naTabela, c);
        const bool substitui = l.substitui.codigo && ocorrencia == l.substitui.ocorrencia &&
                               c == QStringView(l.substitui.codigo);
        juntarMotivo(acumulado, texto, l.separador, substitui ? Juncao::Substitui : l.juncao);
    }
    if (l.limite > 0) acumulado.truncate(l.limite);
}

QString decodificarMotivo(const LeituraMotivo& leitura, int ocorrencia, QStringView linha) {
    return decodificarMotivo(std::span(&leitura, 1), ocorrencia, linha);
}

QString decodificarMotivo(std::span<const LeituraMotivo> leituras, int ocorrencia, QStringView linha) {
    QString acumulado;
    for (const LeituraMotivo& l : leituras) acumularMotivo(l, ocorrencia, linha, acumulado);
    return acumulado;
}

QString motivosEmPartes(const TabelaMotivos& tabela, int ocorrencia, QStringView campo, int largura) {
    return motivosDaTabela(tabela, ocorrencia, campo, Corte::Pedacos, largura);
}

QString motivoUnico(const TabelaMotivos& tabela, int ocorrencia, QStringView campo) {
    return motivosDaTabela(tabela, ocorrencia, campo, Corte::Inteiro, 0);
}

} // namespace cobranca::retorno
