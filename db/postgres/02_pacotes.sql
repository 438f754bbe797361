-- Business packages: open value of a title, account rules of returns, instruction mapping.
--
-- Callers pass numbers of any kind (the library binds doubles), so parameters stay NUMERIC; each body
-- turns them into BIGINT before touching a table, so the integer key indexes are used, and PL/pgSQL
-- keeps its plans between calls (SQL functions would be planned again on every call).

-- Open value: the amount minus what receipts (of the title or of its invoice) already settled.
CREATE FUNCTION norva_fin_pkg_titulo_receber.valor_aberto(p_titulo NUMERIC) RETURNS NUMERIC
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_titulo BIGINT := p_titulo;
    v_valor NUMERIC;
BEGIN
    SELECT ROUND(GREATEST(t.valor
        - COALESCE((SELECT SUM(r.valor_bruto) FROM norva_fin.recebimento_titulo r
                    WHERE r.sequencial_titulo_receber = v_titulo), 0)
        - COALESCE((SELECT SUM(f.valor_bruto) FROM norva_fin.recebimento_fatura f
                    WHERE f.sequencial_titulo_receber = v_titulo), 0), 0), 2)
      INTO v_valor
      FROM norva_fin.titulo_receber t
     WHERE t.sequencial_titulo_receber = v_titulo;
    RETURN v_valor;
END;
$$;

-- The rule of the account for the carteira the bank returned, a rule without carteira otherwise; the
-- carteira defaults to the one of the title's charging kind. Always one row (nulls when the account has
-- no rule), so a join with it never drops the title it is joined to. Plain SQL, so that a statement
-- joining it for many titles has it planned inline rather than called once per title.
CREATE FUNCTION norva_fin_pkg_conta_corrente.ppl_conta_corrente_retorno(
    p_conta NUMERIC, p_titulo NUMERIC, p_carteira NUMERIC)
RETURNS TABLE (sequencial_conta_liquidacao INTEGER, codigo_historico_bancario INTEGER,
               codigo_tipo_baixa INTEGER, codigo_carteira INTEGER)
LANGUAGE sql STABLE ROWS 1 AS $$
    SELECT r.sequencial_conta_liquidacao, r.codigo_historico_bancario, r.codigo_tipo_baixa,
           COALESCE(r.codigo_carteira,
                    (SELECT e.codigo_carteira FROM norva_fin.titulo_receber t
                     JOIN norva_fin.especie_cobranca e ON e.id_especie_cobranca = t.id_especie_cobranca
                     WHERE t.sequencial_titulo_receber = CAST(p_titulo AS BIGINT)))::INTEGER
    FROM (SELECT 1) x
    LEFT JOIN (SELECT * FROM norva_fin.conta_corrente_retorno c
               WHERE c.sequencial_conta_corrente = CAST(p_conta AS BIGINT)
                 AND (c.carteira_banco = CAST(p_carteira AS BIGINT) OR c.carteira_banco IS NULL)
               ORDER BY c.carteira_banco IS NULL, c.id_conta_corrente_retorno
               LIMIT 1) r ON true
$$;

-- 'RET': the internal instruction of a bank's occurrence (return-side instructions only);
-- 'REM': the bank's movement code of an internal remittance instruction.
CREATE FUNCTION norva_fin_pkg_instrucao_cobranca.troca_instrucao_cobranca(
    p_banco NUMERIC, p_instrucao NUMERIC, p_modo TEXT) RETURNS INTEGER
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_banco BIGINT := p_banco;
    v_instrucao BIGINT := p_instrucao;
    v_codigo INTEGER;
BEGIN
    IF upper(trim(p_modo)) = 'REM' THEN
        SELECT ib.codigo_instrucao INTO v_codigo FROM norva_fin.instrucao_banco ib
          JOIN norva_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = ib.codigo_instrucao_cobranca
         WHERE ib.codigo_banco = v_banco AND ib.codigo_instrucao_cobranca = v_instrucao AND ic.gera_remessa = 1
         ORDER BY ib.id_instrucao_banco LIMIT 1;
    ELSE
        SELECT ib.codigo_instrucao_cobranca INTO v_codigo FROM norva_fin.instrucao_banco ib
          JOIN norva_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = ib.codigo_instrucao_cobranca
         WHERE ib.codigo_banco = v_banco AND ib.codigo_instrucao = v_instrucao AND COALESCE(ic.gera_remessa, 0) = 0
         ORDER BY ib.id_instrucao_banco LIMIT 1;
    END IF;
    RETURN v_codigo;
END;
$$;
