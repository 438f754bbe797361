// Before anything is staged, a reader makes sure the file is a return of its bank: a remittance, another
// bank's return or a file that is not text at all would otherwise be staged line by line as whatever its
// bytes happen to say.
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/leitor_cnab400.h"
#include "text/campos.h"
#include "text/windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace cobranca::retorno {

namespace {

// Bytes that decode to a control character.
const std::array<bool, 256>& bytesDeControle() {
    static const std::array<bool, 256> tabela = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = caractereDeControle(QChar(deByteWindows1252(char(b))));
        return t;
    }();
    return tabela;
}

// Eight bytes that are all printable ASCII (0x20 to 0x7E), the whole of nearly every bank file: each
// test is whether some byte is at or above 0x80, below 0x20, or equal to 0x7F.
bool soImprimiveis(quint64 x) {
    constexpr quint64 uns = 0x0101010101010101ULL, altos = 0x80 * uns;
    const quint64 del = x ^ (0x7F * uns);
    return ((x & altos) | ((x - 0x20 * uns) & ~x & altos) | ((del - uns) & ~del & altos)) == 0;
}

// The first control character of a line (1-based), 0 when there is none. The line is the file's bytes:
// a byte is a control when the character it decodes to is one.
qsizetype posicaoDeControle(QByteArrayView linha) {
    const std::array<bool, 256>& controle = bytesDeControle();
    qsizetype i = 0;
    for (quint64 x; i + 8 <= linha.size(); i += 8) {
        std::memcpy(&x, linha.data() + i, 8);
        if (!soImprimiveis(x)) break;
    }
    for (; i < linha.size(); ++i)
        if (controle[static_cast<unsigned char>(linha[i])]) return i + 1;
    return 0;
}

// The end-of-file mark of old systems, alone on the last line.
bool marcaDeFim(QByteArrayView linha) {
    return !linha.isEmpty() && std::all_of(linha.begin(), linha.end(), [](char c) { return c == '\x1A'; });
}

bool bancoAceito(const DescritorLeitor& d, int banco) {
    for (int b : {d.bancoNome, d.bancoTitulo, d.bancoConta})
        if (b > 0 && b == banco) return true;
    return false;
}

QString cabecalhoInvalido(const DescritorLeitor& d, const QString& cabecalho) {
    if (trecho(cabecalho, 1, 1) != u"0")
        return QStringLiteral("A primeira linha não é um registro de cabeçalho (tipo \"%1\").")
            .arg(trecho(cabecalho, 1, 1));
    const QString operacao = trecho(cabecalho, 2, 9);
    if (trecho(cabecalho, 2, 2) != u"2" || trecho(cabecalho, 3, 9) != u"RETORNO")
        return QStringLiteral("O cabeçalho é de \"%1\" (posições 2 a 9), não de \"2RETORNO\".").arg(operacao);
    const QString banco = trechoBruto(cabecalho, 77, 79).toString();
    bool ok = false;
    const int codigo = banco.toInt(&ok);
    if (!ok || banco.size() != 3 || !bancoAceito(d, codigo))
        return QStringLiteral("O cabeçalho é do banco \"%1\" (posições 77 a 79).").arg(banco);
    return {};
}

} // namespace

QString motivoRecusa(const DescritorLeitor& d, ArquivoTexto& arquivo) {
    QByteArrayView linha;
    QString recusa;
    int numero = 0;
    // A detail cut short (a file copied or sent in part) would be staged with its last fields blank, and
    // still settle its title.
    int ultimaPosicao = 0;
    for (const Campo& c : d.campos) ultimaPosicao = std::max(ultimaPosicao, c.ate);
    bool fim = false;
    while (arquivo.lerLinha(linha)) {
        ++numero;
        if (fim) // the mark was not on the last line after all
            return QStringLiteral("A linha %1 tem caracteres de controle ou binários (posição 1).")
                .arg(numero - 1);
        if (numero == 1) recusa = cabecalhoInvalido(d, deWindows1252(linha));
        if (const qsizetype p = posicaoDeControle(linha)) {
            if (marcaDeFim(linha)) {
                fim = true;
                continue;
            }
            return QStringLiteral("A linha %1 tem caracteres de controle ou binários (posição %2).")
                .arg(numero)
                .arg(p);
        }
        if (recusa.isEmpty() && numero > 1 && !linha.isEmpty() &&
            d.tiposDetalhe.contains(QChar(deByteWindows1252(linha[0]))) && linha.size() < ultimaPosicao)
            recusa =
                QStringLiteral("A linha %1 tem %2 caracteres e o detalhe vai até a posição %3: o arquivo "
                               "pode estar incompleto.")
                    .arg(numero)
                    .arg(linha.size())
                    .arg(ultimaPosicao);
    }
    if (numero == 0) return QStringLiteral("O arquivo está vazio.");
    return recusa;
}

QString DescritorLeitor::mensagemRecusa(const QString& motivo) const {
    // The designation starts with its article ("o Banco Itaú.", "a Factoring TrendBank.", "este Banco.").
    return QStringLiteral("Arquivo não é um retorno d") + designacaoNome + u'\r' + motivo;
}

} // namespace cobranca::retorno
