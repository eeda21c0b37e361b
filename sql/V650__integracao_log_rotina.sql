-- The integration log is written only through this routine: the module's users read the log and
-- the integration settings, and never insert, change or delete them directly (sql/grants.sql).
-- One call records one attempt, as one round trip of the API connection:
--   1. the situation and the resource's last message by status code: 200-299 "Integração
--      Concluida" ("Integração OK", not pending); 300-414 "Integração Pendente (Cliente)";
--      500-511 "Integração Pendente (Servidor)"; 10061 "Conexão Recusada (Servidor não está
--      online)" ("Não Houve Integração"); anything else "ERRO DESCONHECIDO"; every code outside
--      200-299 is pending, with the last message "Integração com pendências" unless stated;
--   2. the identifier by operation letter: I "INCLUSÃO", U "ALTERAÇÃO", G "CONSULTA",
--      D "EXCLUSÃO", any other "PATCH";
--   3. a new key from kavro_mat.sq_integracao_log and the new row;
--   4. the earlier pending attempts of the same resource, identifier and key are resolved by it;
--   5. only when none was pending, the resource's pointer and last message move.
-- It gives the new row's key.

CREATE OR REPLACE FUNCTION kavro_mat.registra_integracao_log(
    p_id_integracao_recurso integer,
    p_operacao              varchar,
    p_chave                 varchar,
    p_status                integer,
    p_json_envio            text,
    p_json_retorno          text,
    p_mensagem_retorno      text,
    p_momento               varchar)
RETURNS bigint
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, kavro_mat, pg_temp
AS $$
DECLARE
    v_situacao      varchar(100);
    v_ultima        varchar(200) := 'Integração com pendências';
    v_pendente      integer := 1;
    v_identificador varchar(20);
    v_id            bigint;
    v_resolvidas    integer;
BEGIN
    IF p_status BETWEEN 200 AND 299 THEN
        v_situacao := 'Integração Concluida';
        v_ultima := 'Integração OK';
        v_pendente := 0;
    ELSIF p_status BETWEEN 300 AND 414 THEN
        v_situacao := 'Integração Pendente (Cliente)';
    ELSIF p_status BETWEEN 500 AND 511 THEN
        v_situacao := 'Integração Pendente (Servidor)';
    ELSIF p_status = 10061 THEN
        v_situacao := 'Conexão Recusada (Servidor não está online)';
        v_ultima := 'Não Houve Integração';
    ELSE
        v_situacao := 'ERRO DESCONHECIDO';
    END IF;

    v_identificador := CASE p_operacao WHEN 'I' THEN 'INCLUSÃO' WHEN 'U' THEN 'ALTERAÇÃO'
                                       WHEN 'G' THEN 'CONSULTA' WHEN 'D' THEN 'EXCLUSÃO' ELSE 'PATCH' END;

    IF NOT EXISTS (SELECT 1 FROM kavro_mat.integracao_recurso r
                   WHERE r.id_integracao_recurso = p_id_integracao_recurso) THEN
        RAISE EXCEPTION 'Recurso de integração % não existe.', p_id_integracao_recurso
            USING ERRCODE = 'foreign_key_violation';
    END IF;

    BEGIN
        v_id := pg_catalog.nextval('kavro_mat.sq_integracao_log'::pg_catalog.regclass);
    EXCEPTION WHEN undefined_table THEN
        RAISE EXCEPTION 'Sequence kavro_mat.sq_integracao_log não existe!';
    END;

    INSERT INTO kavro_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,
        chave, situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao, id_resolve_integracao)
    VALUES (v_id, p_id_integracao_recurso, p_momento, v_identificador, p_chave, v_situacao, p_json_envio,
        p_json_retorno, p_mensagem_retorno, v_pendente, NULL);

    -- Written after the new row, which they refer to.
    UPDATE kavro_mat.integracao_log l
       SET id_resolve_integracao = v_id, resolve_integracao = 0
     WHERE l.id_integracao_recurso = p_id_integracao_recurso
       AND l.identificador = v_identificador
       AND l.chave = p_chave
       AND l.id_integracao_log < v_id
       AND l.resolve_integracao = 1;
    GET DIAGNOSTICS v_resolvidas = ROW_COUNT;

    IF v_resolvidas = 0 THEN
        UPDATE kavro_mat.integracao_recurso r
           SET ponteiro_integracao = p_momento, ultima_mensagem = v_ultima
         WHERE r.id_integracao_recurso = p_id_integracao_recurso;
    END IF;
    RETURN v_id;
END
$$;

REVOKE ALL ON FUNCTION kavro_mat.registra_integracao_log(integer, varchar, varchar, integer, text, text, text, varchar)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kavro_mat.registra_integracao_log(integer, varchar, varchar, integer, text, text, text,
    varchar) TO kavro_user;
