// New remittances of one account prepared at the same moment by separate sessions, on every engine:
// each gets its own number and its own key, and every open title goes into exactly one of them. The
// sessions all read the account before any of them starts, as windows opened side by side do.
#include "db/remessa_consulta.h"
#include "support/banco_teste.h"

#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class RemessaConcorrente : public teste::BancoTeste {};

TEST_P(RemessaConcorrente, NovasRemessasSimultaneasDaMesmaContaTemNumerosDistintos) {
    const teste::Instalacao inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 40});
    auto con = teste::conectar(inst);
    const auto contar = [&](const char* sql) { return teste::valor(*con, QString::fromLatin1(sql)).toInt(); };
    const int antes = contar("SELECT COUNT(*) FROM NORVA_FIN.REMESSA");
    const int ultimo =
        contar("SELECT ULTIMA_REMESSA FROM NORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
    const int abertos =
        contar("SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER t WHERE t.SEQUENCIAL_CONTA_CORRENTE = 1"
               " AND t.DATA_BAIXA IS NULL AND NOT EXISTS (SELECT 1 FROM NORVA_FIN.INSTRUCAO_TITULO x"
               " WHERE x.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER"
               " AND x.SEQUENCIAL_REMESSA IS NOT NULL AND COALESCE(x.ENVIADA, 0) = 0)");
    ASSERT_GT(abertos, 0);

    constexpr int kSessoes = 3;
    std::latch contasLidas(kSessoes);
    std::mutex conectando; // the test harness's own set-up is not meant for threads
    std::vector<std::string> erros(kSessoes);
    std::vector<int> linhas(kSessoes, 0);
    std::vector<std::thread> sessoes;
    for (int i = 0; i < kSessoes; ++i)
        sessoes.emplace_back([&, i] {
            try {
                std::unique_ptr<cobranca::Conexao> c;
                {
                    std::lock_guard trava(conectando);
                    c = teste::conectar(inst);
                }
                const cobranca::db::ContaRemessa conta = cobranca::db::lerContaRemessa(*c, 1);
                contasLidas.arrive_and_wait();
                cobranca::db::prepararRemessa(*c, conta, &linhas[i]);
            } catch (const std::exception& e) {
                contasLidas.count_down();
                erros[i] = e.what();
            }
        });
    for (auto& s : sessoes) s.join();
    for (const std::string& e : erros) EXPECT_EQ(e, "");

    EXPECT_EQ(contar("SELECT COUNT(*) FROM NORVA_FIN.REMESSA"), antes + kSessoes);
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT NUMERO_REMESSA) FROM NORVA_FIN.REMESSA"
                     " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
              contar("SELECT COUNT(*) FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    EXPECT_EQ(contar("SELECT MAX(NUMERO_REMESSA) FROM NORVA_FIN.REMESSA WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
              ultimo + kSessoes);
    EXPECT_EQ(
        contar("SELECT ULTIMA_REMESSA FROM NORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
        ultimo + kSessoes);
    // Each title waits in one remittance only: the first session to get the lock took them all.
    int total = 0;
    for (int n : linhas) total += n;
    EXPECT_EQ(total, abertos);
    EXPECT_EQ(
        teste::valor(*con,
                     "SELECT COUNT(*) FROM NORVA_FIN.INSTRUCAO_TITULO i JOIN NORVA_FIN.REMESSA r"
                     " ON r.SEQUENCIAL_REMESSA = i.SEQUENCIAL_REMESSA WHERE r.SEQUENCIAL_CONTA_CORRENTE = 1"
                     " AND r.NUMERO_REMESSA > :ultimo",
                     {{"ultimo", ultimo}})
            .toInt(),
        abertos);
}

INSTANCIAR_MOTORES(RemessaConcorrente);

} // namespace
