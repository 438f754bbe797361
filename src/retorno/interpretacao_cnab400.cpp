// Reading a CNAB 400 line into values: pure, no database (the fuzz target drives it).
#include "retorno/conversoes.h"
#include "retorno/leitor_cnab400.h"
#include "retorno/motivos.h"
#include "text/windows1252.h"

#include <algorithm>

namespace cobranca::retorno {

namespace {

// A line is read as the text it decodes to or, on the import's path, as the file's bytes themselves: the
// fields are read in place and only those staged as text are decoded.
template <class V> QString campoTexto(V linha, const Campo& c) {
    return trecho(linha, c.de, c.ate);
}

// Raw field text for the notes: a text view is copied as is, while bytes are decoded from
// Windows-1252.
QString campoBruto(QStringView campo) {
    return campo.toString();
}
QString campoBruto(QByteArrayView campo) {
    return deWindows1252(campo);
}

char16_t caractere(QStringView t, qsizetype i) {
    return t[i].unicode();
}
char16_t caractere(QByteArrayView t, qsizetype i) {
    return deByteWindows1252(t[i]);
}

// True for "02" at positions 1 to 2; a shorter line fails the size check before any character is
// read.
template <class V> bool ehCabecalho(V linha) {
    const V t = trechoBruto(linha, 1, 2);
    return t.size() == 2 && caractere(t, 0) == u'0' && caractere(t, 1) == u'2';
}

// The staging column of the columns staged as read.
const char* colunaGravada(Coluna c) {
    // Any column not listed gives a null name.
    switch (c) {
    case Coluna::CODIGO_EMPRESA_BANCO:
        return "CODIGO_EMPRESA_BANCO";
    case Coluna::IDENTIFICACAO_EMPRESA:
        return "IDENTIFICACAO_EMPRESA";
    case Coluna::NOSSO_NUMERO_CORRESPONDENTE:
        return "NOSSO_NUMERO_CORRESPONDENTE";
    case Coluna::NUMERO_TITULO:
        return "NUMERO_TITULO";
    case Coluna::VALOR_ENCARGOS:
        return "VALOR_ENCARGOS";
    case Coluna::IDENTIFICADOR_TITULO_BANCO:
        return "IDENTIFICADOR_TITULO_BANCO";
    default:
        return nullptr;
    }
}

// The line's note for a field that is not what its conversion expects.
void anotar(LinhaDetalhe& l, const Campo& c, const QString& bruto, const char16_t* oQue) {
    // For example, a money field at positions 153 to 165 holding "ABC" adds: Valor inválido nas
    // posições 153 a 165: "ABC".
    l.problemas << QStringLiteral("%1 nas posições %2 a %3: \"%4\".")
                       .arg(QString::fromUtf16(oQue))
                       .arg(c.de)
                       .arg(c.ate)
                       .arg(bruto);
}

// texto stays null unless a text-producing conversion set it; atribuir uses that to choose between
// storing a number and storing text.
struct Valor {
    QString texto;
    double numero = 0;
    std::optional<QDate> data;
};

template <class V> Valor converter(V linha, const Campo& c, LinhaDetalhe& l, int anoAtual) {
    Valor v;
    switch (c.conversao) {
    case Conversao::Texto:
        v.texto = campoTexto(linha, c);
        break;
    case Conversao::Numero:
        v.numero = numero(trechoBruto(linha, c.de, c.ate));
        break;
    case Conversao::NumeroExato: {
        v.texto = campoTexto(linha, c);
        // All digits: leading zeros are stripped but one digit is kept, so "000120" gives "120"
        // and "0000" gives "0". Empty or non-digit text is parsed as a number and written back as
        // text.
        const bool digitos = !v.texto.isEmpty() && std::all_of(v.texto.begin(), v.texto.end(), [](QChar x) {
            return x >= u'0' && x <= u'9';
        });
        if (!digitos) {
            v.texto = numeroComoTexto(numero(v.texto));
            break;
        }
        qsizetype zeros = 0;
        while (zeros < v.texto.size() - 1 && v.texto[zeros] == u'0') ++zeros;
        v.texto.remove(0, zeros);
        break;
    }
    case Conversao::Dinheiro: {
        const V bruto = trechoBruto(linha, c.de, c.ate);
        const std::optional<double> d = dinheiro(bruto);
        // Invalid money is noted on the line and counted as 0.
        if (!d) anotar(l, c, campoBruto(bruto), u"Valor inválido");
        v.numero = d.value_or(0);
        break;
    }
    case Conversao::Data:
    case Conversao::Data8: {
        const V bruto = trechoBruto(linha, c.de, c.ate);
        v.texto = campoTexto(linha, c);
        // Data uses six digits with the current year resolving the century, while Data8 uses eight
        // digits. A field that fails to parse is noted unless semData accepts it as having no
        // date.
        v.data = c.conversao == Conversao::Data ? dataDDMMAA(bruto, anoAtual) : dataDDMMAAAA(bruto);
        if (!v.data && !semData(bruto)) anotar(l, c, v.texto, u"Data inválida");
        break;
    }
    case Conversao::DataAAAAMMDD: {
        v.texto = campoTexto(linha, c);
        // Zeros or empty text mean no date and no note; anything else must be eight characters
        // forming a valid date.
        const bool zeros = std::all_of(v.texto.begin(), v.texto.end(), [](QChar x) { return x == u'0'; });
        if (zeros) break;
        const QDate d = QDate::fromString(v.texto, QStringLiteral("yyyyMMdd"));
        if (v.texto.size() == 8 && d.isValid())
            v.data = d;
        else
            anotar(l, c, v.texto, u"Data inválida");
        break;
    }
    }
    return v;
}

// Money columns add up, so several fields can feed one value. Other columns are staged under their
// staging name, and the stored value is a date if there is one, a number if texto is null, and
// text otherwise.
void atribuir(LinhaDetalhe& l, Coluna c, Valor&& v) {
    switch (c) {
    case Coluna::ChaveTitulo:
        l.chaveTitulo = v.numero;
        break;
    case Coluna::ChaveConta:
        l.chaveConta = v.numero;
        break;
    case Coluna::NumeroConta:
        l.numeroConta = v.numero;
        break;
    case Coluna::Identificacao:
        l.identificacao = std::move(v.texto);
        break;
    case Coluna::SEU_NUMERO:
        l.seuNumero = std::move(v.texto);
        break;
    case Coluna::NOSSO_NUMERO:
        l.nossoNumero = std::move(v.texto);
        break;
    case Coluna::NossoNumeroAlternativo:
        l.nossoNumeroAlternativo = std::move(v.texto);
        break;
    case Coluna::CODIGO_OCORRENCIA:
        l.ocorrencia = v.numero;
        break;
    case Coluna::DATA_MOVIMENTO:
        l.textoMovimento = std::move(v.texto);
        l.movimento = v.data;
        break;
    case Coluna::DATA_CREDITO:
        l.textoCredito = std::move(v.texto);
        l.credito = v.data;
        break;
    case Coluna::VALOR_DESPESA:
        l.despesa = l.despesa + v.numero;
        break;
    case Coluna::VALOR_DESCONTO:
        l.desconto = l.desconto + v.numero;
        break;
    case Coluna::VALOR_PAGO:
        l.pago = l.pago + v.numero;
        break;
    case Coluna::LINHA:
        l.linha = v.numero;
        break;
    case Coluna::TIPO_COBRANCA1:
        l.tipoCobranca1 = v.numero;
        break;
    case Coluna::TIPO_COBRANCA2:
        l.tipoCobranca2 = v.numero;
        break;
    case Coluna::CARTEIRA_BANCO:
        l.carteira = v.numero;
        break;
    default: {
        if (c == Coluna::IDENTIFICADOR_TITULO_BANCO) l.identificadorFactoring = v.texto;
        const char* nome = colunaGravada(c);
        for (auto& [coluna, valor] : l.outras)
            if (coluna == nome) {
                // Two money fields on one column add up.
                valor = valor.toDouble() + v.numero;
                return;
            }
        l.outras.emplace_back(nome, v.data             ? QVariant(*v.data)
                                    : v.texto.isNull() ? QVariant(v.numero)
                                                       : QVariant(v.texto));
        break;
    }
    }
}

template <class V> QString lerMotivos(const DescritorLeitor& d, V linha, const LinhaDetalhe& l) {
    // Codes above an int's range have no reason text.
    const int ocorrencia = (l.ocorrencia >= 0 && l.ocorrencia <= 1e9) ? int(l.ocorrencia) : -1;
    // No reason text when the descriptor lists no reasons or the occurrence is not a whole number
    // in range. For example, 6.5 becomes int 6, which differs from 6.5, so no reason is looked up.
    if (d.motivos.empty() || ocorrencia != l.ocorrencia) return {};
    return decodificarMotivo(d.motivos, ocorrencia, linha);
}

} // namespace

bool DescritorLeitor::leLayout(int indice) const {
    return std::find(layoutsLidos.begin(), layoutsLidos.end(), indice) != layoutsLidos.end();
}

bool DescritorLeitor::tem(Coluna c) const {
    return std::any_of(campos.begin(), campos.end(), [c](const Campo& x) { return x.coluna == c; });
}

// Returns the range of the first field on the column, or a default Faixa when no field uses it.
Faixa DescritorLeitor::faixa(Coluna c) const {
    for (const Campo& x : campos)
        if (x.coluna == c) return {x.de, x.ate};
    return {};
}

QString DescritorLeitor::mensagemNome() const {
    return QStringLiteral("Nome do arquivo fora do padrão para ") + designacaoNome +
           QStringLiteral("\rVerifique os prefixos e extensões de retorno, cadastrados no Banco") +
           (avisoNomeCitaConta ? QStringLiteral(" ou na Conta.") : QStringLiteral("."));
}

QString DescritorLeitor::mensagemLayout() const {
    return QStringLiteral("Layout \"CNAB240\" não disponível para ") + designacaoLayout;
}

namespace {

template <class V>
void lerCamposDe(const std::vector<Campo>& campos, V linha, LinhaDetalhe& l, int anoAtual) {
    for (const Campo& c : campos) atribuir(l, c.coluna, converter(linha, c, l, anoAtual));
}

template <class V>
TipoLinha interpretar(const DescritorLeitor& d, V linha, EstadoLeitura& estado, LinhaDetalhe& l,
                      int anoAtual) {
    TipoLinha tipo = TipoLinha::Ignorada;
    // The header date is stored even when the same line later counts as a detail.
    if (d.dataCabecalho.existe() && ehCabecalho(linha)) {
        estado.dataCabecalho = trecho(linha, d.dataCabecalho.de, d.dataCabecalho.ate);
        tipo = TipoLinha::Cabecalho;
    }
    // The record type is the first character; a blank or a control there is none.
    const V registro = aparada(trechoBruto(linha, 1, 1));
    if (registro.size() != 1 || !d.tiposDetalhe.contains(QChar(caractere(registro, 0)))) return tipo;

    // l is reset only for detail lines, which makes the money columns start again from zero; other
    // lines leave l as it was.
    l = LinhaDetalhe{};
    lerCamposDe(d.campos, linha, l, anoAtual);
    l.motivo = lerMotivos(d, linha, l);
    return TipoLinha::Detalhe;
}

} // namespace

TipoLinha interpretarLinha(const DescritorLeitor& d, const QString& linha, EstadoLeitura& estado,
                           LinhaDetalhe& l, int anoAtual) {
    // Both overloads run the same template. The byte overload reads fields in place and decodes
    // only the text it stages.
    return interpretar(d, QStringView(linha), estado, l, anoAtual);
}

TipoLinha interpretarLinha(const DescritorLeitor& d, QByteArrayView linha, EstadoLeitura& estado,
                           LinhaDetalhe& l, int anoAtual) {
    return interpretar(d, linha, estado, l, anoAtual);
}

void lerCampos(const std::vector<Campo>& campos, const QString& linha, LinhaDetalhe& l, int anoAtual) {
    lerCamposDe(campos, QStringView(linha), l, anoAtual);
}

std::optional<QDate> resolverDataCredito(const DescritorLeitor& d, const LinhaDetalhe& l,
                                         const EstadoLeitura& e, double cobrancaCaucionada, int anoAtual) {
    switch (d.regraCredito) {
    case RegraCredito::Bradesco: {
        // In caucionada collection the movement text is used instead of the credit text, and empty
        // text falls back to the header date before parsing.
        QString texto = cobrancaCaucionada == 1 ? l.textoMovimento : l.textoCredito;
        if (texto.isEmpty() && !e.dataCabecalho.isEmpty()) texto = e.dataCabecalho;
        return dataDDMMAA(texto, anoAtual);
    }
    case RegraCredito::BancoDoBrasil: {
        std::optional<QDate> credito = l.credito;
        // In caucionada collection the movement date wins; without one the header date is used,
        // unless it is "000000" or does not parse.
        if (cobrancaCaucionada == 1) {
            if (l.movimento)
                credito = l.movimento;
            else if (e.dataCabecalho != u"000000")
                if (auto cabecalho = dataDDMMAA(e.dataCabecalho, anoAtual)) credito = cabecalho;
        }
        return credito;
    }
    case RegraCredito::Campo:
        return l.credito;
    case RegraCredito::Movimento:
        return l.movimento;
    case RegraCredito::MovimentoNaLiquidacao:
        // The movement date counts only for occurrences 6 to 8; other occurrences get no credit
        // date.
        if (l.ocorrencia >= 6 && l.ocorrencia <= 8) return l.movimento;
        return std::nullopt;
    case RegraCredito::MovimentoSeZerado: {
        QString texto =
            cobrancaCaucionada == 1 || l.textoCredito == u"000000" ? l.textoMovimento : l.textoCredito;
        if (texto.isEmpty() && !e.dataCabecalho.isEmpty()) texto = e.dataCabecalho;
        return dataDDMMAA(texto, anoAtual);
    }
    }
    return std::nullopt;
}

} // namespace cobranca::retorno
