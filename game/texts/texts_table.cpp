// The localised texts: every key in English, Chinese, Japanese and Korean.
// Texts are UTF-8 and shown exactly as written, full-width question marks and
// the spaces before colons in Korean included.

#include "texts/texts_table.h"

// The table is built on the first call and kept for the whole run. Being local to the function, it
// is ready even when the caller is itself initialising a static before main, as the language
// tables do; a global vector here could still be empty at that point.
const std::vector<TextRow>& textRows() {
    // Each row fills TextRow by position, so the texts must keep the order of its fields. Every
    // column needs a string, since a std::string is later built from each pointer. Keys are
    // matched letter for letter, unusual spellings included, so renaming one here makes a lookup
    // by the old name return an empty text. Keys must also be unique: the tables are filled with
    // emplace, which keeps the first row of a repeated key and drops the later one.
    static const std::vector<TextRow> rows = {
        // key, English, Chinese, Japanese, Korean
        {"BTN_SETTING", "Setting", "设置", "設定", "설정"},
        {"STR_DIFFCULTLY_1", "Easy", "简单", "簡単", "쉬움"},
        {"STR_DIFFCULTLY_2", "Medium", "中等", "普通", "보통"},
        {"STR_DIFFCULTLY_3", "Hard", "困难", "難しい", "어려움"},
        {"STR_DIFFCULTLY_4", "Extreme", "专家", "エキスパート", "매우 어려움"},
        {"STR_MODE_CHALLENGE", "Challenge", "挑战", "挑戦", "도전"},
        {"STR_MODE_ENDLESS", "Endless", "无尽", "無限", "무한"},
        {"BTN_MORE", "More", "更多游戏", "他のゲーム", "더 많은 게임"},
        {"MB_TITLE_EXIT", "EXIT", "退出", "終了", "종료"},
        {"MB_TITLE_RETURN", "RETURN", "返回", "戻る", "돌아가기"},
        {"MB_TITLE_SETTING", "SETTING", "设置", "設定", "설정"},
        {"MB_TITLE_RESTART", "RESTART", "重玩", "やり直し", "재시작"},
        {"LBL_WIN_TIME", "Time:", "本次时间:", "今回の時間:", "시간 :"},
        {"LBL_WIN_BEST", "Best:", "最好记录:", "最高記録:", "최고 기록 :"},
        {"LBL_WIN_WINS", "Wins:", "胜利次数:", "勝利数:", "승 :"},
        {"LBL_WIN_TOTALS", "Totals:", "全部次数:", "プレイ回数:", "총계 :"},
        {"LBL_WIN_NEW", "NEW", "新记录", "新記録", "신기록"},
        {"LBL_BGM", "Background\nMusic", "背景音乐", "背景音楽", "배경 음악"},
        {"LBL_EFFE", "Sound FX", "音效", "効果音", "사운드 효과"},
        {"STR_YES", "Yes", "是", "はい", "예"},
        {"STR_NO", "No", "否", "いいえ", "아니요"},
        {"STR_YES_NO", "Yes or No?", "是不是？", "よろしいですか？", "예 또는 아니요?"},
        {"STR_ARE_YOU_OK", "Are you OK?", "你确定吗？", "本当によろしいですか？", "확실합니까?"},
        {"STR_RETURN", "Return", "返回", "戻る", "돌아가기"},
        {"STR_NEXT", "Next", "下一关", "次へ", "다음"},
        {"STR_RETRY", "Retry", "重试", "リトライ", "재시도"},
        {"STR_AGAIN", "Again", "再来", "もう一度", "다시"},
        {"STR_SHARE", "Share", "分享", "シェア", "공유"},
        {"STR_QUERY_RETURN", "Are you sure to go back to menu?", "要返回上一页面吗？",
         "メニューに戻りますか？", "메뉴로 돌아가시겠습니까?"},
        {"STR_QUERY_EXIT", "Are you sure to quit the game?", "要退出游戏吗？", "ゲームを終了しますか？",
         "게임을 종료 하시겠습니까?"},
        {"STR_QUERY_RESTART", "Are you sure to restart the game?", "要重新开始游戏吗？",
         "ゲームをやり直しますか？", "게임을 다시 시작 하시겠습니까?"},
        {"STR_LOADDING", "Loading", "加载中", "ローディング", "로드 중"},
        {"STR_CANCEL", "Cancel", "取消", "取り消し", "취소"},
        {"STR_CHOOSE", "Please choose:", "请选择:", "選択してください:", "선택하십시오 :"},
    };
    return rows;
}
