// The banks' nosso-número routines of PKG_REMESSA, through SQL on every engine, so the C++ rules
// (SQLite) and the PL/pgSQL ones (PostgreSQL) are held to the same results.
#include "support/banco_teste.h"

#include "session/consulta.h"

using namespace cobranca;

namespace {

struct Caso {
    const char* rotina;
    QVariantList argumentos;
    QVariant esperado; // null: the routine gives null
    const char* origem;
};

const Caso kCasos[] = {
    // Bradesco, manual of CNAB 400 collection, check digit of the nosso número: carteira 19, number
    // 00000000002 gives digit 8.
    {"BRADESCO", {"19", "00000000002"}, "000000000028", "exemplo do manual Bradesco"},
    {"BRADESCO", {"09", "2"}, "00000000002P", "resto 1 dá P"},
    {"BRADESCO", {"09", "7"}, "000000000070", "resto 0 dá 0"},
    {"BRADESCO", {"09", QVariant()}, QVariant(), "sem número"},
    // Banco do Brasil's modulo 11 (weights 9 to 2, "X" for 10), checked against the bank's published
    // account example 00210169-6, which uses the same rule.
    {"BRASIL", {"210169", 4}, "000002101696", "exemplo publicado do módulo 11 BB"},
    {"BRASIL", {"6", 6}, "00000000006X", "resto 10 dá X"},
    {"BRASIL", {"12345670000000001", 7}, "12345670000000001", "convênio de 7 dígitos: sem dígito"},
    // Itaú's DAC (the Kobold factoring's routine): manual example agency 0057, account 12345,
    // carteira 110, nosso número 12345678 gives DAC 8.
    {"KOBOLD", {"00571234511012345678"}, "8", "exemplo do manual Itaú"},
    // Santander: manual example 566612457800 gives digit 2.
    {"SANTANDER", {"566612457800"}, "5666124578002", "exemplo do manual Santander"},
    // Santander, publicly reported bank answer: 400000192433 sums 122, remainder 1, digit 0.
    {"SANTANDER", {"400000192433"}, "4000001924330", "resto 1 dá 0, confirmado pelo banco"},
    {"SANTANDER", {"1234567"}, "12345679", "regra do módulo 11"},
    // Sicredi: cooperative 0100, post 68, beneficiary 39999, number 07/200003.
    {"SICREDI", {"0100", "68", "39999", "07200003"}, "072000033", "regra do módulo 11 Sicredi"},
    {"SAFRA", {"1234567"}, "012345679", "regra do módulo 11 Safra"},
    {"SAFRA", {"14"}, "000000141", "resto 0 dá 1"},
    {"SAFRA", {"6"}, "000000060", "resto 1 dá 0"},
    {"HSBC", {"1234567890"}, "12345678903", "módulo 11 base 7"},
    {"CITIBANK", {"12345678901"}, "123456789010", "módulo 11"},
    {"UNIBANCO", {"123456"}, "00001234560", "módulo 11"},
    {"BANCO_CEF", {"14", "19", 0}, "140000000000000197", "modalidade, número e dígito"},
    {"BANCO_CEF", {"14", "140000000000000019", 1}, "140000000000000019", "com o componente: como gravado"},
    {"BICBANCO", {"1", "1234"}, "00000012340", "módulo 11 com a agência"},
    {"RURAL", {"4455", "1234567"}, "12345673", "módulo 11 com a identificação"},
};

class NossoNumero : public teste::BancoTeste {};

TEST_P(NossoNumero, RegrasDosBancos) {
    auto inst = teste::criarInstalacao(motor());
    auto con = teste::conectar(inst);
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(std::string(c.rotina) + ": " + c.origem);
        QStringList marcas;
        for (int i = 0; i < c.argumentos.size(); ++i) marcas << QStringLiteral(":a%1").arg(i);
        Consulta q(*con, QStringLiteral("SELECT %1(%2) AS DIGITO")
                             .arg(con->dialeto().rotina(
                                      QStringLiteral("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_") + c.rotina),
                                  marcas.join(", ")));
        for (int i = 0; i < c.argumentos.size(); ++i) q.bind(QStringLiteral("a%1").arg(i), c.argumentos[i]);
        q.exec();
        ASSERT_TRUE(q.next());
        if (c.esperado.isNull())
            EXPECT_TRUE(q.valor("DIGITO").isNull());
        else
            EXPECT_EQ(q.texto("DIGITO"), c.esperado.toString());
    }
}

// The return locator calls the routines with table columns (integer agencies, lengths), as here.
TEST_P(NossoNumero, AceitaColunasDasTabelas) {
    auto inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 20});
    auto con = teste::conectar(inst);
    const Dialeto& d = con->dialeto();
    Consulta q(*con, "SELECT " + d.rotina("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_SICREDI") +
                         "(AG.CODIGO_AGENCIA, CC.POSTO_AGENCIA, COALESCE(CC.CODIGO_CEDENTE, "
                         "CC.NUMERO_CONTA), '07200003') AS S, " +
                         d.rotina("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_BICBANCO") +
                         "(AG.CODIGO_AGENCIA, '1234') AS B, " +
                         d.rotina("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_BRASIL") +
                         "('6', LENGTH(TRIM(CAST(CC.POSTO_AGENCIA AS VARCHAR(10))))) AS BB"
                         " FROM NORVA_FIN.CONTA_CORRENTE CC"
                         " JOIN NORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
                         " WHERE CC.SEQUENCIAL_CONTA_CORRENTE = 6");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.texto("S"), "072000033");   // cooperative 0100 (stored as 100), post 68, beneficiary 39999
    EXPECT_EQ(q.texto("B"), "00000012348"); // agency 0100
    EXPECT_EQ(q.texto("BB"), "00000000006X");
}

INSTANCIAR_MOTORES(NossoNumero);

} // namespace
