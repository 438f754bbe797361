// A return read with its reader's own descriptor: the fields of each detail as the reader takes them, the
// reader's refusal of the file if it would refuse it, and what its import would stage from every detail
// (through the same line interpretation the import runs, without a database).
#include "inspecao/lados.h"
#include "retorno/arquivo_texto.h"
#include "retorno/leitor_cnab240.h"
#include "retorno/leitor_cnab400.h"

#include <QLocale>
#include <exception>

namespace cobranca::inspecao {

using retorno::Campo;
using retorno::Coluna;
using retorno::Conversao;
using retorno::DescritorLeitor;
using retorno::LinhaDetalhe;

// After trimming, the name matches the export name whole or without either prefix, ignoring case.
// So "ex_importa_retorno_cobranca_x", "cobranca_x" and "x" all find the same reader. Only the list
// from leitoresCnab400 is searched, which is the same list leitoresDeRetorno offers to
// escolherLeitor.
const DescritorLeitor* leitorDeRetorno(QStringView nome) {
    const QStringView n = nome.trimmed();
    for (const DescritorLeitor& d : retorno::leitoresCnab400())
        for (QStringView prefixo : {QStringView(), QStringView(u"ex_importa_retorno_cobranca_"),
                                    QStringView(u"ex_importa_retorno_")})
            if (d.exportacao.startsWith(prefixo) &&
                QStringView(d.exportacao).sliced(prefixo.size()).compare(n, Qt::CaseInsensitive) == 0)
                return &d;
    return nullptr;
}

// Returns the readers in catalogue order. escolherLeitor keeps this order when it lists the
// readers that tie.
std::vector<const DescritorLeitor*> leitoresDeRetorno() {
    std::vector<const DescritorLeitor*> r;
    for (const DescritorLeitor& d : retorno::leitoresCnab400()) r.push_back(&d);
    return r;
}

namespace {

// The reader's columns by the names the staging table and the locators give them.
QString nomeColuna(Coluna c) {
    switch (c) {
    case Coluna::ChaveTitulo:
        return QStringLiteral("CHAVE_TITULO");
    case Coluna::ChaveConta:
        return QStringLiteral("CHAVE_CONTA");
    case Coluna::NumeroConta:
        return QStringLiteral("NUMERO_CONTA");
    case Coluna::Identificacao:
        return QStringLiteral("IDENTIFICACAO");
    case Coluna::NossoNumeroAlternativo:
        return QStringLiteral("NOSSO_NUMERO (segundo lugar)");
    case Coluna::SEU_NUMERO:
        return QStringLiteral("SEU_NUMERO");
    case Coluna::NOSSO_NUMERO:
        return QStringLiteral("NOSSO_NUMERO");
    case Coluna::CODIGO_OCORRENCIA:
        return QStringLiteral("CODIGO_OCORRENCIA");
    case Coluna::DATA_MOVIMENTO:
        return QStringLiteral("DATA_MOVIMENTO");
    case Coluna::DATA_CREDITO:
        return QStringLiteral("DATA_CREDITO");
    case Coluna::VALOR_DESPESA:
        return QStringLiteral("VALOR_DESPESA");
    case Coluna::VALOR_DESCONTO:
        return QStringLiteral("VALOR_DESCONTO");
    case Coluna::VALOR_PAGO:
        return QStringLiteral("VALOR_PAGO");
    case Coluna::LINHA:
        return QStringLiteral("LINHA");
    case Coluna::TIPO_COBRANCA1:
        return QStringLiteral("TIPO_COBRANCA1");
    case Coluna::TIPO_COBRANCA2:
        return QStringLiteral("TIPO_COBRANCA2");
    case Coluna::CARTEIRA_BANCO:
        return QStringLiteral("CARTEIRA_BANCO");
    case Coluna::CODIGO_EMPRESA_BANCO:
        return QStringLiteral("CODIGO_EMPRESA_BANCO");
    case Coluna::IDENTIFICACAO_EMPRESA:
        return QStringLiteral("IDENTIFICACAO_EMPRESA");
    case Coluna::NOSSO_NUMERO_CORRESPONDENTE:
        return QStringLiteral("NOSSO_NUMERO_CORRESPONDENTE");
    case Coluna::NUMERO_TITULO:
        return QStringLiteral("NUMERO_TITULO");
    case Coluna::VALOR_ENCARGOS:
        return QStringLiteral("VALOR_ENCARGOS");
    case Coluna::IDENTIFICADOR_TITULO_BANCO:
        return QStringLiteral("IDENTIFICADOR_TITULO_BANCO");
    }
    return QStringLiteral("?");
}

// These columns feed the locators and are not staged as values.
bool soLocalizador(Coluna c) {
    return c == Coluna::ChaveTitulo || c == Coluna::ChaveConta || c == Coluna::NumeroConta ||
           c == Coluna::Identificacao || c == Coluna::NossoNumeroAlternativo;
}

// Each field's conversion decides how lerCampo checks it. A blank number or amount is left as
// text, so it is not reported. A date is checked even when it is blank.
void lerCampos(RegistroLido& r, const std::vector<Campo>& campos) {
    for (const Campo& f : campos) {
        const QString nome = nomeColuna(f.coluna);
        const bool vazio = bytesEm(r.texto, f.de, f.ate).trimmed().isEmpty();
        Natureza n = Natureza::Texto;
        FormatoData formato = FormatoData::DDMMAA;
        switch (f.conversao) {
        case Conversao::Texto:
            break;
        case Conversao::Numero:
        case Conversao::NumeroExato:
            // The reader takes a blank number as 0; the fields that only feed the locators may hold a
            // document number ("100004/1") the locators then do not find by.
            if (!vazio && !soLocalizador(f.coluna)) n = Natureza::Numero;
            break;
        case Conversao::Dinheiro:
            // A blank amount is none (0,00) to the reader.
            if (!vazio) n = Natureza::Valor;
            break;
        case Conversao::Data:
            n = Natureza::Data;
            break;
        case Conversao::Data8:
            n = Natureza::Data;
            formato = FormatoData::DDMMAAAA;
            break;
        case Conversao::DataAAAAMMDD:
            n = Natureza::Data;
            formato = FormatoData::AAAAMMDD;
            break;
        }
        CampoLido c = lerCampo(r, f.de, f.ate, nome, n, formato);
        // Unlike the remittance check, the whole LINHA number is compared with the record's
        // number, not just its last digits.
        if (f.coluna == Coluna::LINHA && soDigitos(c.bruto) && c.bruto.toLongLong() != r.numero)
            apontar(r,
                    QStringLiteral("campo LINHA (%1) fora de sequência: %2, e o registro é o %3 do arquivo.")
                        .arg(faixa(f.de, f.ate), c.valor)
                        .arg(r.numero));
        r.campos.push_back(std::move(c));
    }
}

// A missing date is staged as an empty text.
QString data(const std::optional<QDate>& d) {
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The Brazilian locale groups thousands with a dot, so 1234.5 gives "1.234,50".
QString dinheiro(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// No decimals are kept: 6.0 gives "6".
QString numero(double v) {
    return QString::number(v, 'f', 0);
}

// What the import stages from a detail's values (the columns that depend on the title or the account,
// found in the database, are left out).
std::vector<std::pair<QString, QString>> valoresImportados(const LinhaDetalhe& l) {
    // The nine fixed columns are always listed, even when empty. CARTEIRA_BANCO is added only when
    // the reader found one, then the reader's other columns in its own order. Last comes
    // OBS_IMPORTACAO, which holds every note joined by "; ".
    std::vector<std::pair<QString, QString>> v = {
        {QStringLiteral("SEU_NUMERO"), l.seuNumero},
        {QStringLiteral("NOSSO_NUMERO"), l.nossoNumero},
        {QStringLiteral("CODIGO_OCORRENCIA"), numero(l.ocorrencia)},
        {QStringLiteral("DATA_MOVIMENTO"), data(l.movimento)},
        {QStringLiteral("DATA_CREDITO"), data(l.credito)},
        {QStringLiteral("VALOR_PAGO"), dinheiro(l.pago)},
        {QStringLiteral("VALOR_DESPESA"), dinheiro(l.despesa)},
        {QStringLiteral("VALOR_DESCONTO"), dinheiro(l.desconto)},
        {QStringLiteral("MOTIVO_REJEICAO"), l.motivo},
    };
    if (l.carteira) v.emplace_back(QStringLiteral("CARTEIRA_BANCO"), numero(*l.carteira));
    for (const auto& [coluna, valor] : l.outras)
        v.emplace_back(QString::fromLatin1(coluna), valor.toString());
    if (!l.problemas.isEmpty()) v.emplace_back(QStringLiteral("OBS_IMPORTACAO"), l.problemas.join(u"; "));
    return v;
}

// The reader's notes appear twice: staged in OBS_IMPORTACAO and reported as findings on the
// record.
void anotarLeitor(RegistroLido& r, const LinhaDetalhe& l) {
    for (const QString& p : l.problemas) apontar(r, QStringLiteral("o leitor anota: %1").arg(p));
}

// A bank code that is not digits becomes 0.
int banco(const Inspecao& i) {
    return i.banco.toInt();
}

// One EstadoLeitura is carried through every line in file order, so interpretarLinha sees the
// header before the details it reads. The first line's length is the length every other line must
// have.
void inspecionarCnab400(Inspecao& i, const DescritorLeitor& d, const std::vector<Linha>& linhas) {
    retorno::EstadoLeitura estado;
    const int comprimento = int(linhas.front().texto.size());
    for (size_t k = 0; k < linhas.size(); ++k) {
        RegistroLido r;
        r.numero = int(k + 1);
        r.texto = linhas[k].texto;
        // An empty line has no type character. It is treated as a space, which no branch below
        // takes as a header or trailer.
        const QChar tipo = r.texto.isEmpty() ? QChar(u' ') : r.texto[0];
        if (r.texto.size() != comprimento)
            apontar(r, QStringLiteral("tem %1 caracteres; o cabeçalho tem %2.")
                           .arg(r.texto.size())
                           .arg(comprimento));
        // The checks for '0' and '9' come before the reader's detail types, so those two
        // characters always mean header and trailer. Any other unread type is named but not read.
        if (tipo == u'0') {
            r.tipo = QStringLiteral("cabeçalho");
            if (k != 0) apontar(r, QStringLiteral("cabeçalho fora de ordem: não é o primeiro registro."));
            if (d.dataCabecalho.existe())
                r.campos.push_back(lerCampo(r, d.dataCabecalho.de, d.dataCabecalho.ate,
                                            QStringLiteral("DATA_CABECALHO"), Natureza::Data));
        } else if (tipo == u'9') {
            r.tipo = QStringLiteral("trailer");
            if (k + 1 != linhas.size())
                apontar(r, QStringLiteral("trailer fora de ordem: não é o último registro."));
        } else if (d.tiposDetalhe.contains(tipo)) {
            r.tipo = QStringLiteral("detalhe");
            if (k == 0) apontar(r, QStringLiteral("o arquivo não começa por um cabeçalho (\"detalhe\")."));
            lerCampos(r, d.campos);
        } else {
            r.tipo = QStringLiteral("tipo %1 (o leitor não o lê)").arg(tipo);
        }
        // Like every field that only locates, the file's account is read as a number or as none.
        if (d.contaDoArquivo && d.contaDoArquivo->registro == tipo)
            r.campos.push_back(lerCampo(r, d.contaDoArquivo->numero.de, d.contaDoArquivo->numero.ate,
                                        QStringLiteral("NUMERO_CONTA do arquivo"), Natureza::Texto));
        // The interpreter runs on every line, header and trailer included, because they feed the
        // shared state. Only a line it calls a detail is staged. An exception on one line becomes
        // a finding, and reading goes on with the next line.
        if (k + 1 == linhas.size() && tipo != u'9')
            apontar(r, QStringLiteral("o arquivo não termina por um trailer (\"%1\").").arg(r.tipo));
        try {
            LinhaDetalhe l;
            if (retorno::interpretarLinha(d, r.texto, estado, l) == retorno::TipoLinha::Detalhe) {
                // The credit date as the reader's rule resolves it (the header's date for a blank field, the
                // movement date on some layouts), for an account without cobrança caucionada.
                l.credito = retorno::resolverDataCredito(d, l, estado, 0);
                r.importacao = valoresImportados(l);
                anotarLeitor(r, l);
            }
        } catch (const std::exception& e) {
            apontar(r, QStringLiteral("o leitor falha nesta linha: %1").arg(QString::fromUtf8(e.what())));
        }
        i.registros.push_back(std::move(r));
    }
}

// The table is indexed by the record type digit at position 8. Types 6 to 8 have no name here and
// are shown as "tipo N".
const QString kTipos240[] = {QStringLiteral("cabeçalho de arquivo"),
                             QStringLiteral("cabeçalho de lote"),
                             QStringLiteral("registros iniciais do lote"),
                             QStringLiteral("detalhe"),
                             QStringLiteral("registros finais do lote"),
                             QStringLiteral("trailer de lote"),
                             QString(),
                             QString(),
                             QString(),
                             QStringLiteral("trailer de arquivo")};

// The bank and item select the T and U field lists. LeituraCnab240 takes every line in order,
// whatever its findings, and fim gives back the items still pending. Each item is then attached to
// the record of its T line.
void inspecionarCnab240(Inspecao& i, const DescritorLeitor& d, int item, const std::vector<Linha>& linhas,
                        const QByteArray& conteudo) {
    const auto [camposT, camposU] = d.cnab240->campos(banco(i), item);
    std::vector<retorno::ItemCnab240> itens;
    retorno::LeituraCnab240 leitura(camposT, camposU);
    for (size_t k = 0; k < linhas.size(); ++k) {
        RegistroLido r;
        r.numero = int(k + 1);
        r.texto = linhas[k].texto;
        if (r.texto.size() != 240)
            apontar(r, QStringLiteral("tem %1 caracteres; o registro tem 240.").arg(r.texto.size()));
        const QString tipo = bytesEm(r.texto, 8, 8);
        const int t = soDigitos(tipo) ? tipo.toInt() : -1;
        r.tipo =
            t >= 0 && !kTipos240[t].isEmpty() ? kTipos240[t] : QStringLiteral("tipo %1").arg(amostra(tipo));
        // Only a detail (type 3) has a segment, at position 14. Only T and U segments have fields
        // shown.
        if (t == 3) {
            const QString segmento = bytesEm(r.texto, 14, 14);
            r.tipo += QStringLiteral(", segmento ") + segmento;
            if (segmento == u"T") lerCampos(r, camposT);
            if (segmento == u"U") lerCampos(r, camposU);
        }
        // The check fails both ways: a first line that is not a file header, and a file header on
        // any later line.
        if ((k == 0) != (t == 0))
            apontar(
                r, k == 0 ? QStringLiteral("o arquivo não começa por um cabeçalho de arquivo.")
                          : QStringLiteral("cabeçalho de arquivo fora de ordem: não é o primeiro registro."));
        if ((k + 1 == linhas.size()) != (t == 9))
            apontar(r, t == 9 ? QStringLiteral("trailer de arquivo fora de ordem: não é o último registro.")
                              : QStringLiteral("o arquivo não termina por um trailer de arquivo."));
        leitura.linha(r.numero, r.texto, itens);
        i.registros.push_back(std::move(r));
    }
    leitura.fim(itens);
    for (const retorno::ItemCnab240& it : itens) {
        // An item whose T line is outside the records has no record to attach to, so it is
        // skipped.
        if (it.linhaT < 1 || it.linhaT > int(i.registros.size())) continue;
        RegistroLido& r = i.registros[it.linhaT - 1];
        if (it.tipo == retorno::ItemCnab240::Ignorada) {
            apontar(r, QStringLiteral("o leitor deixa a linha de fora: %1").arg(it.nota));
            continue;
        }
        r.importacao = valoresImportados(it.valores);
        anotarLeitor(r, it.valores);
    }
    // The refusal is judged on the raw content, apart from the line-by-line reading. Its warnings
    // carry 1-based line numbers, and those within range are placed on the matching records.
    retorno::ArquivoTexto arquivo(conteudo);
    std::vector<std::pair<int, QString>> avisos;
    const QString recusa = retorno::motivoRecusaCnab240(banco(i), camposT, camposU, arquivo, &avisos);
    if (!recusa.isEmpty())
        i.problemasArquivo.append(QStringLiteral("O leitor recusaria o arquivo: %1").arg(recusa));
    for (const auto& [linha, aviso] : avisos)
        if (linha >= 1 && linha <= int(i.registros.size())) apontar(i.registros[linha - 1], aviso);
}

} // namespace

// The CNAB 240 path needs both a reader with a CNAB 240 part and a file read as CNAB 240. CNAB 400
// and 444 files go through the record-type reading. The file's refusal is added after its records.
void inspecionarRetorno(Inspecao& i, const DescritorLeitor& d, int item, const std::vector<Linha>& linhas,
                        const QByteArray& conteudo) {
    if (d.cnab240 && i.leiaute == u"CNAB 240") {
        inspecionarCnab240(i, d, item, linhas, conteudo);
        return;
    }
    inspecionarCnab400(i, d, linhas);
    retorno::ArquivoTexto arquivo(conteudo);
    const QString recusa = retorno::motivoRecusa(d, arquivo);
    if (!recusa.isEmpty())
        i.problemasArquivo.append(QStringLiteral("O leitor recusaria o arquivo: %1").arg(recusa));
}

} // namespace cobranca::inspecao
