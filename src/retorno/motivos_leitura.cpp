// The ways a reader cuts its reason field into codes and joins their texts.
#include "retorno/conversoes.h"
#include "retorno/motivos.h"
#include "text/windows1252.h"

#include <QVarLengthArray>

namespace cobranca::retorno {

namespace {

const QString separador = QStringLiteral(", ");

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

namespace {

// The codes of a field, in order, each handed to `codigo` as a view; empty pieces are skipped.
template <class Recebe> void cortar(QStringView campo, Corte corte, int largura, Recebe codigo) {
    // A flag's code is its position with two digits.
    auto bandeiras = [&](QStringView r) {
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (r[i] != u'1') continue;
            const QString numero = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            codigo(QStringView(numero));
        }
    };
    if (corte == Corte::BandeirasNaPosicao) return bandeiras(campo);
    const QStringView r = aparada(campo);
    auto guardar = [&](QStringView peca) {
        const QStringView c = aparada(peca);
        if (!c.isEmpty()) codigo(c);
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
        bandeiras(r);
        break;
    case Corte::BandeirasNaPosicao:
        break;
    }
}

// One reading of the reason field, with the two characters its occurrence is compared as.
void acumular(const LeituraMotivo& l, int ocorrencia, QStringView campo, QStringView ocorrenciaTexto,
              QString& acumulado) {
    if (l.soNaOcorrencia >= 0 && ocorrencia != l.soNaOcorrencia) return;
    const TabelaMotivos* tabela = l.tabela ? &tabelaMotivos(l.tabela) : nullptr;
    const QString fixo = l.textoFixo ? QString::fromUtf16(l.textoFixo) : QString();
    const int naTabela = l.ocorrenciaDaTabela >= 0 ? l.ocorrenciaDaTabela : ocorrencia;
    cortar(campo, l.corte, l.largura, [&](QStringView c) {
        const QString* texto = !tabela                   ? &fixo
                               : l.ocorrenciaTextoDe > 0 ? tabela->textoPorOcorrenciaTexto(ocorrenciaTexto, c)
                                                         : tabela->texto(naTabela, c);
        const bool substitui = l.substitui.codigo && ocorrencia == l.substitui.ocorrencia &&
                               c == QStringView(l.substitui.codigo);
        juntarMotivo(acumulado, texto, l.separador, substitui ? Juncao::Substitui : l.juncao);
    });
    if (l.limite > 0) acumulado.truncate(l.limite);
}

// Bytes of the line decoded into a buffer of the caller's, as the text line would hold them.
QStringView decodificado(QByteArrayView linha, int de, int ate, QVarLengthArray<char16_t, 64>& buffer) {
    const QByteArrayView b = trechoBruto(linha, de, ate);
    buffer.resize(b.size());
    for (qsizetype i = 0; i < b.size(); ++i) buffer[i] = deByteWindows1252(b[i]);
    return QStringView(buffer.constData(), buffer.size());
}

} // namespace

QStringList cortarMotivos(QStringView campo, Corte corte, int largura) {
    QStringList codigos;
    cortar(campo, corte, largura, [&](QStringView c) { codigos << c.toString(); });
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
    acumular(l, ocorrencia, trechoBruto(linha, l.de, l.ate),
             trechoBruto(linha, l.ocorrenciaTextoDe, l.ocorrenciaTextoDe + 1), acumulado);
}

QString decodificarMotivo(const LeituraMotivo& leitura, int ocorrencia, QStringView linha) {
    return decodificarMotivo(std::span(&leitura, 1), ocorrencia, linha);
}

QString decodificarMotivo(std::span<const LeituraMotivo> leituras, int ocorrencia, QStringView linha) {
    QString acumulado;
    for (const LeituraMotivo& l : leituras) acumularMotivo(l, ocorrencia, linha, acumulado);
    return acumulado;
}

QString decodificarMotivo(std::span<const LeituraMotivo> leituras, int ocorrencia, QByteArrayView linha) {
    QString acumulado;
    QVarLengthArray<char16_t, 64> campo, ocorrenciaTexto;
    for (const LeituraMotivo& l : leituras)
        acumular(l, ocorrencia, decodificado(linha, l.de, l.ate, campo),
                 decodificado(linha, l.ocorrenciaTextoDe, l.ocorrenciaTextoDe + 1, ocorrenciaTexto),
                 acumulado);
    return acumulado;
}

QString motivosEmPartes(const TabelaMotivos& tabela, int ocorrencia, QStringView campo, int largura) {
    return motivosDaTabela(tabela, ocorrencia, campo, Corte::Pedacos, largura);
}

QString motivoUnico(const TabelaMotivos& tabela, int ocorrencia, QStringView campo) {
    return motivosDaTabela(tabela, ocorrencia, campo, Corte::Inteiro, 0);
}

} // namespace cobranca::retorno
